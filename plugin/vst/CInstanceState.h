#pragma once
#include "core/CBoolProperty.h"
#include "core/CCriticalSection.h"
#include "core/CTextString.h"
#include "core/ISerializable.h"
#include "plugin/vst/CHostParamTable.h"
#include "plugin/vst/CProgramBank.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioEffect;
class CMIDIMappingSet;
class CUndoHistory;
class IModelLoader;
class IPluginGUI;
class IPresetList;
struct SGenerationProfile;
struct SLibraryServices;

/**
 * The instance state of one effect and the programs made of it. The state
 * (program name, Bypass, inputs, MIDI mappings, model and editor records)
 * is one document, which is also a program of the bank, a single-program
 * chunk, a preset file and an undo snapshot.
 *
 * Threads: the host's GUI thread and its other non-audio threads, several
 * at once: the program name, the bank and the current program are kept
 * under one lock, which the audio thread never takes.
 */
class CInstanceState : public ISerializable
{
public:
    /**
     * The parts the state is read into and written from, none owned; they
     * and `host` outlive the state. `owner` hands read inputs to a suspended
     * product; `gui` may be null.
     */
    struct SParts
    {
        CHostParamTable& params;
        CHostParamTable::IOwner& owner;
        CMIDIMappingSet& midiMappings;
        IModelLoader& modelLoader;
        IPluginGUI* gui;
        CUndoHistory& undo;
        const IPresetList& presets;
    };
    /** A bank of `programCount` programs, not yet filled (LoadOrBuildBank). */
    CInstanceState(AudioEffect& host, const SParts& parts, const SGenerationProfile& profile,
                   const SLibraryServices& services, int32_t programCount);

    /** The document of the current state. */
    bool Write(IOutputArchive& archive) const override;
    /**
     * Reads a state the plug-in side hands in (the editor's undo, redo and
     * preset files): the host hears of every input it changed, each as an
     * edit of its own (begin, automate, end). A document without a readable
     * input value is refused (false) with nothing changed; a missing
     * "progName" keeps the current name. Runs no modal loop: the editor
     * loads the skin the state names later, on its own thread.
     */
    bool Read(IInputArchive& archive) override;

    /**
     * Reads the factory bank file or builds the bank from the product's
     * presets, then loads program 0; the number of programs it holds.
     */
    int32_t LoadOrBuildBank();
    /** The host's program change: the current program is stored, `program` (0 outside the bank) loaded. */
    void SetProgram(int32_t program);
    int32_t GetProgram() const { return m_currentProgram; }
    /** Takes a name from outside: converted to UTF-8 and cut to the host's program name size. */
    void AssignProgramName(const char* name);
    /** The current program's name into the host's buffer. */
    void GetProgramName(char* name) const;
    /** Program `index`'s name into the host's buffer. */
    void GetProgramNameIndexed(int32_t index, char* text);
    /** The bank or the current program as a document; valid until the next call. */
    int32_t GetChunk(void** data, bool isPreset);
    /** 1 when the chunk was taken; 0 leaves the state and the bank as they were. */
    int32_t SetChunk(const void* data, int32_t byteSize, bool isPreset);

    /** The global default mappings changed: an instance that follows them takes them over. */
    void OnInputCCDefaultsChanged();
    void OnOutputCCDefaultsChanged();
    /** Whether the instance follows the global default MIDI mappings. */
    CBoolProperty& GetInputDefaultsFlag() { return m_useInputDefaults; }
    CBoolProperty& GetOutputDefaultsFlag() { return m_useOutputDefaults; }
    /** Guards the bank, the program name and the current program. */
    CCriticalSection& GetProgramLock() const { return m_programLock; }

private:
    /** Who asked for a state to be read. */
    enum class EReader
    {
        /** A chunk or a program: the host knows what it set. */
        Host,
        /** The editor (undo, redo, a preset file): the host is told what changed. */
        PlugIn,
    };
    /** A bank entry read for the host (a program change, a bank chunk). */
    class CHostReader : public IReadable
    {
    public:
        explicit CHostReader(CInstanceState& state) : m_state(state) {}
        bool Read(IInputArchive& archive) override;

    private:
        CInstanceState& m_state;
    };
    struct SStateFields;
    bool ReadFor(IInputArchive& archive, EReader reader);
    /** The name, Bypass and the inputs a read state holds; the product and the bindings hear of them. */
    void RestoreNameAndInputs(const SStateFields& fields);
    /** The MIDI mappings a read state holds, or the global defaults where it follows them. */
    void RestoreMappings(IInputArchive& archive, const SStateFields& fields);
    /** After a read the plug-in side asked for: the host hears of each input that moved and of a new name. */
    void ReportReadToHost(const std::vector<float>& before, const std::string& nameBefore);
    /** Records an undo step when the generation keeps an undo history. */
    void TakeUndoSnapshot();
    void StoreProgram(int32_t program);
    void LoadProgram(int32_t program);
    void ResetToDefaults();
    void BuildBank();
    std::string GetProgramNameText() const;

    AudioEffect& m_host;
    SParts m_parts;
    const SGenerationProfile& m_profile;
    const SLibraryServices& m_services;
    mutable CCriticalSection m_programLock;
    CProgramBank m_bank;
    CTextString m_programName;
    int32_t m_programCount;
    int32_t m_currentProgram = 0;
    CBoolProperty m_useInputDefaults{true};
    CBoolProperty m_useOutputDefaults{true};
    CTextString m_chunkBuffer;
};
