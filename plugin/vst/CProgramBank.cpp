#include "plugin/vst/CProgramBank.h"

#include "core/IInputArchive.h"
#include "core/IReadable.h"
#include "plugin/SGenerationProfile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kPresetCountKey = "PresetCount";
constexpr const char* kUserSlotCountKey = "UserSlotCount";

/** Reads only the program name of an entry. */
class CProgramNameRecord : public IReadable
{
public:
    bool Read(IInputArchive& archive) override
    {
        char* text = nullptr;
        if (!archive.ReadString("progName", text))
        {
            return false;
        }
        name.Assign(text ? text : "");
        delete[] text;
        return true;
    }
    CTextString name;
};

/** Reads nothing: asks only whether an object is there. */
class CAnyObject : public IReadable
{
public:
    bool Read(IInputArchive&) override { return true; }
};

/** Tells whether an object holds an effect state: a program name or input values. */
class CStatePresence : public IReadable
{
public:
    bool Read(IInputArchive& archive) override
    {
        char* text = nullptr;
        const bool named = archive.ReadString("progName", text);
        delete[] text;
        CAnyObject inputs;
        return named || archive.ReadObject("inputParams", inputs);
    }
};
} // namespace

CProgramBank::CProgramBank(const SGenerationProfile& profile, int32_t count)
    : m_profile(profile), m_document("Presets"), m_baseCount(std::min(std::max(count, 1), kMaxPrograms)),
      m_count(m_baseCount)
{
}

bool CProgramBank::LoadFile(const char* path)
{
    if (m_profile.bankSource != SGenerationProfile::EBankSource::FactoryFile || !path || !*path ||
        !m_document.LoadFile(path))
    {
        return false;
    }
    // Both counts come from a file: each is bounded before they are added.
    int32_t count = m_baseCount;
    int32_t presetCount = 0;
    if (m_document.ReadInt(kPresetCountKey, presetCount) && presetCount >= 0)
    {
        count = std::min(presetCount, kMaxPrograms);
    }
    int32_t userSlots = 0;
    if (m_document.ReadInt(kUserSlotCountKey, userSlots) && userSlots >= 0)
    {
        count += std::min(userSlots, kMaxPrograms);
    }
    m_count = std::min(std::max(count, 1), kMaxPrograms);
    // A factory file without a readable program counts as missing, like an unreadable one.
    if (!HasReadableProgram(m_document))
    {
        m_count = m_baseCount;
        return false;
    }
    return true;
}

void CProgramBank::Clear()
{
    m_document.NewDocument("Presets");
}

void CProgramBank::MakeKey(CTextString& key, int32_t program)
{
    key.Format("Preset%d", program);
}

void CProgramBank::Store(int32_t program, const IWritable& state)
{
    CTextString key;
    MakeKey(key, program);
    m_document.WriteObject(key.GetText(), state);
}

bool CProgramBank::Load(int32_t program, IReadable& state)
{
    if (program < 0)
    {
        return false;
    }
    CTextString key;
    MakeKey(key, program);
    return m_document.ReadObject(key.GetText(), state);
}

CTextString CProgramBank::GetName(int32_t program)
{
    CProgramNameRecord record;
    if (!Load(program, record))
    {
        return CTextString(m_profile.unreadableProgramName);
    }
    return record.name;
}

bool CProgramBank::HasReadableProgram(IInputArchive& document) const
{
    CTextString key;
    for (int32_t program = 0; program < m_count; ++program)
    {
        MakeKey(key, program);
        CStatePresence presence;
        if (document.ReadObject(key.GetText(), presence))
        {
            return true;
        }
    }
    return false;
}

int32_t CProgramBank::ProgramOfKey(const char* key)
{
    static const char kPrefix[] = "Preset";
    constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    if (std::strncmp(key, kPrefix, kPrefixLength) != 0)
    {
        return -1;
    }
    const char* digits = key + kPrefixLength;
    // The number as "%d" writes it: no sign, no leading zero, and never more than kMaxPrograms.
    if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != 0))
    {
        return -1;
    }
    int32_t program = 0;
    for (const char* c = digits; *c != 0; ++c)
    {
        if (*c < '0' || *c > '9' || program > kMaxPrograms)
        {
            return -1;
        }
        program = program * 10 + (*c - '0');
    }
    return program;
}

bool CProgramBank::LoadChunk(const char* text, size_t size)
{
    if (!CXMLArchive::FitsDocument(text, size))
    {
        return false;
    }
    CXMLArchive document("Presets");
    if (!document.LoadText(text, size) || !HasReadableProgram(document))
    {
        return false;
    }
    // The programs a host can reach are all the bank keeps: a later chunk is no larger than a saved one. The
    // counts a factory bank carries stay where they were (the program count itself does not change), so the
    // bank comes back to the host as it was saved.
    std::vector<bool> kept(static_cast<size_t>(m_count), false);
    bool presetCountKept = false;
    bool userSlotCountKept = false;
    document.RetainKeys(
        [&](const char* key)
        {
            if (std::strcmp(key, kPresetCountKey) == 0)
            {
                return !std::exchange(presetCountKept, true);
            }
            if (std::strcmp(key, kUserSlotCountKey) == 0)
            {
                return !std::exchange(userSlotCountKept, true);
            }
            const int32_t program = ProgramOfKey(key);
            if (program < 0 || program >= static_cast<int32_t>(kept.size()) || kept[program])
            {
                return false;
            }
            kept[program] = true;
            return true;
        });
    m_document.Swap(document);
    return true;
}

bool CProgramBank::SaveText(char*& text)
{
    return m_document.SaveText(text);
}
