#pragma once
#include "core/CTextString.h"
#include "core/CXMLArchive.h"

#include <cstdint>

class IInputArchive;
class IReadable;
class IWritable;
struct SGenerationProfile;

/**
 * The effect's programs: the "Presets" document with one entry per program
 * ("Preset" and the program's number), each an effect state record, and
 * their count. The generation's profile says whether the bank may come from
 * the product's "factory.presets" and how an unreadable entry is named.
 * Host GUI thread.
 */
class CProgramBank
{
public:
    /** The most programs a bank holds, whatever a file says. */
    static constexpr int32_t kMaxPrograms = 1024;

    /** `count` programs (the module's presets and the user slots); the profile outlives the bank. */
    CProgramBank(const SGenerationProfile& profile, int32_t count);

    int32_t GetCount() const { return m_count; }

    /**
     * Where the generation reads a bank file: loads `path` and takes its
     * program count ("PresetCount", else the constructor's count, plus
     * "UserSlotCount", each bounded). False, with nothing changed, when the
     * generation keeps its bank in memory or the file cannot be read.
     */
    bool LoadFile(const char* path);
    /** An empty bank document; the count stays. */
    void Clear();

    /** Writes `state` as the entry of `program`. */
    void Store(int32_t program, const IWritable& state);
    /** Reads the entry of `program` into `state`; false when it is missing or unreadable. */
    bool Load(int32_t program, IReadable& state);
    /** The program name of an entry, or the generation's word for an entry without a readable one. */
    CTextString GetName(int32_t program);

    /** True when `document` holds at least one readable program entry of this bank's count. */
    bool HasReadableProgram(IInputArchive& document) const;
    /**
     * Replaces the document by the bank chunk `text` (a host's, so anything):
     * false, with the bank unchanged, when it is longer than a document may be,
     * does not parse or holds no readable program entry. Of the rest only the
     * first entry of each program of the count and the first "PresetCount" and
     * "UserSlotCount" are kept (the count stays as it is); entries past the
     * count and anything else in the document are dropped.
     */
    bool LoadChunk(const char* text, size_t size);
    /** The document as text (new[]; the caller deletes it). */
    bool SaveText(char*& text);

private:
    static void MakeKey(CTextString& key, int32_t program);
    /** The program a key names ("Preset" and the number as MakeKey writes it), or -1. */
    static int32_t ProgramOfKey(const char* key);

    const SGenerationProfile& m_profile;
    CXMLArchive m_document;
    /** The count before a file changed it: a reload never adds the user slots twice. */
    const int32_t m_baseCount;
    int32_t m_count;
};
