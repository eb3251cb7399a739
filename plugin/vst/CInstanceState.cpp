#include "plugin/vst/CInstanceState.h"

#include "core/CScopedLock.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IProductPaths.h"
#include "core/UTF8Text.h"
#include "params/IParamInfo.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/CUndoHistory.h"
#include "plugin/IModelLoader.h"
#include "plugin/IPluginGUI.h"
#include "plugin/SLibraryServices.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "plugin/vst/AudioEffect.h"
#include "plugin/vst/CInputValuesRecord.h"
#include "plugin/vst/CMappingsRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
/**
 * A program name as the effect keeps it: UTF-8 (other bytes are taken as
 * Latin-1) and no longer than a host's program name buffer holds.
 */
std::string SanitizeProgramName(const char* text)
{
    return UTF8Text::Truncate(UTF8Text::FromExternal(text), CHostValueMapping::kMaxHostText);
}

/** Program names handed to the host: 23 bytes and the terminator, never half a character. */
void CopyProgramName(char* target, const char* text)
{
    if (!target)
    {
        return;
    }
    const std::string name = SanitizeProgramName(text);
    std::memcpy(target, name.c_str(), name.size() + 1);
}

/** Reads nothing: asks only whether an object is there. */
class CObjectPresence : public IReadable
{
public:
    bool Read(IInputArchive&) override { return true; }
};

/** Restores a whole state document from outside: values clamped into range, NaN takes the default. */
float SanitizeInput(float value, const IParamInfo& info)
{
    if (std::isnan(value))
    {
        return info.GetDefault();
    }
    const float low = std::min(info.GetMin(), info.GetMax());
    const float high = std::max(info.GetMin(), info.GetMax());
    return std::min(std::max(value, low), high);
}
} // namespace

CInstanceState::CInstanceState(AudioEffect& host, const SParts& parts, const SGenerationProfile& profile,
                               const SLibraryServices& services, int32_t programCount)
    : m_host(host), m_parts(parts), m_profile(profile), m_services(services), m_bank(profile, programCount),
      m_programCount(programCount)
{
}

bool CInstanceState::Write(IOutputArchive& archive) const
{
    CInputValuesRecord inputs(m_parts.params.GetInputCount());
    for (int32_t k = 0; k < inputs.GetCount(); ++k)
    {
        inputs.SetValue(k, m_parts.params.GetCurrentInput(k));
    }

    bool result = archive.WriteInt("version", 1);
    result = archive.WriteString("progName", GetProgramNameText().c_str()) && result;
    result = archive.WriteBool("bypass", m_parts.params.IsBypassed()) && result;
    result = archive.WriteObject("inputParams", inputs) && result;
    const bool inputDefaults = m_useInputDefaults.GetValue();
    result = archive.WriteBool("MIDIInputDefault", inputDefaults) && result;
    if (!inputDefaults)
    {
        result = archive.WriteObject("MIDIInputSettings",
                                     CMappingsRecord(m_parts.midiMappings.GetInputMappings())) &&
                 result;
    }
    const bool outputDefaults = m_useOutputDefaults.GetValue();
    result = archive.WriteBool("MIDIOutputDefault", outputDefaults) && result;
    if (!outputDefaults)
    {
        result = archive.WriteObject(m_profile.midiOutputKey,
                                     CMappingsRecord(m_parts.midiMappings.GetOutputMappings())) &&
                 result;
    }
    if (m_profile.modelRecord)
    {
        result = archive.WriteObject("model", m_parts.modelLoader) && result;
    }
    if (m_parts.gui)
    {
        result = archive.WriteObject("GUI", *m_parts.gui) && result;
    }
    return result;
}

bool CInstanceState::Read(IInputArchive& archive)
{
    return ReadFor(archive, EReader::PlugIn);
}

bool CInstanceState::CHostReader::Read(IInputArchive& archive)
{
    return m_state.ReadFor(archive, EReader::Host);
}

/** What a state document holds of its own, read before anything changes. */
struct CInstanceState::SStateFields
{
    explicit SStateFields(int32_t inputCount) : values(inputCount) {}
    /** Reads the fields; false when the document holds none of them (nor a mappings record). */
    bool Read(IInputArchive& archive, const char* midiOutputKey, bool currentBypass)
    {
        archive.ReadObject("inputParams", values);
        char* nameText = nullptr;
        named = archive.ReadString("progName", nameText);
        name.reset(nameText);
        bypass = currentBypass;
        bypassRead = archive.ReadBool("bypass", bypass);
        const bool inputDefaultsRead = archive.ReadBool("MIDIInputDefault", useInputDefaults);
        const bool outputDefaultsRead = archive.ReadBool("MIDIOutputDefault", useOutputDefaults);
        CObjectPresence anything;
        return named || bypassRead || inputDefaultsRead || outputDefaultsRead || values.ReadAny() ||
               archive.ReadObject("MIDIInputSettings", anything) ||
               archive.ReadObject(midiOutputKey, anything);
    }

    CInputValuesRecord values;
    bool named = false;
    std::unique_ptr<char[]> name;
    bool bypass = false;
    bool bypassRead = false;
    bool useInputDefaults = true;
    bool useOutputDefaults = true;
};

bool CInstanceState::ReadFor(IInputArchive& archive, EReader reader)
{
    // What the state holds of its own is read first: a document without any of it (an empty preset, one with
    // a version alone, another document) holds no state and is refused before anything changes.
    SStateFields fields(m_parts.params.GetInputCount());
    if (!fields.Read(archive, m_profile.midiOutputKey, m_parts.params.IsBypassed()))
    {
        return false;
    }

    CScopedLock programLock(m_programLock);
    CHostParamBindings& inputBindings = m_parts.params.GetInputBindings();
    // What the host saw before, so that a read it did not ask for can tell it what moved.
    std::vector<float> before;
    const std::string nameBefore = m_programName.GetText();
    if (reader == EReader::PlugIn)
    {
        for (int32_t i = 0; i < inputBindings.GetCount(); ++i)
        {
            before.push_back(m_parts.params.GetHostValue(i));
        }
    }

    inputBindings.SetAutomationEnabled(false);
    m_parts.params.GetOutputBindings().SetAutomationEnabled(false);
    // From before the inputs change until after the model's own values: no model link moves a value this
    // state holds.
    m_parts.modelLoader.BeginStateRestore();
    RestoreNameAndInputs(fields);
    RestoreMappings(archive, fields);
    // A record written by another generation may carry a "model" entry: only a generation with a model
    // layer reads it.
    if (m_profile.modelRecord)
    {
        archive.ReadObject("model", m_parts.modelLoader);
    }
    // The editor takes its record over here and loads what it names later, on its own thread: no skin, box
    // or dialog runs inside this read.
    if (m_parts.gui)
    {
        archive.ReadObject("GUI", *m_parts.gui);
    }
    m_parts.modelLoader.EndStateRestore();
    inputBindings.SetAutomationEnabled(true);
    m_parts.params.GetOutputBindings().SetAutomationEnabled(true);

    if (reader == EReader::PlugIn)
    {
        ReportReadToHost(before, nameBefore);
    }
    return true;
}

void CInstanceState::RestoreNameAndInputs(const SStateFields& fields)
{
    // A state without a name keeps the current one.
    if (fields.named)
    {
        AssignProgramName(fields.name != nullptr ? fields.name.get() : "");
    }
    if (fields.bypassRead)
    {
        m_parts.params.SetBypass(fields.bypass);
    }

    for (int32_t k = 0; k < fields.values.GetCount(); ++k)
    {
        if (fields.values.WasRead(k))
        {
            m_parts.params.SetCurrentInput(
                k, SanitizeInput(fields.values.GetValue(k), *m_parts.params.GetHostInputList().GetAt(k + 1)));
        }
    }
    m_parts.params.NormalizeInputs();
    m_parts.owner.ApplyInputsIfSuspended();
    CHostParamBindings& inputBindings = m_parts.params.GetInputBindings();
    for (int32_t i = 0; i < inputBindings.GetCount(); ++i)
    {
        inputBindings.GetBinding(i)->NotifyValueChanged();
    }
}

void CInstanceState::RestoreMappings(IInputArchive& archive, const SStateFields& fields)
{
    m_useInputDefaults.SetValue(fields.useInputDefaults);
    if (!fields.useInputDefaults)
    {
        CMappingsRecord mappings(m_parts.midiMappings.GetInputMappings());
        archive.ReadObject("MIDIInputSettings", mappings);
    }
    m_useOutputDefaults.SetValue(fields.useOutputDefaults);
    if (!fields.useOutputDefaults)
    {
        CMappingsRecord mappings(m_parts.midiMappings.GetOutputMappings());
        archive.ReadObject(m_profile.midiOutputKey, mappings);
    }
    if (m_services.globalSettings)
    {
        if (fields.useInputDefaults)
        {
            m_services.globalSettings->CopyInputCCDefaultsTo(m_parts.midiMappings.GetInputMappings());
        }
        if (fields.useOutputDefaults)
        {
            m_services.globalSettings->CopyOutputCCDefaultsTo(m_parts.midiMappings.GetOutputMappings());
        }
    }
}

void CInstanceState::ReportReadToHost(const std::vector<float>& before, const std::string& nameBefore)
{
    // The host follows what an undo, a redo or a preset of the editor changed, each input as an edit of its
    // own, and shows the program's name and values again; its own chunks and programs it knows about already.
    CHostParamBindings& inputBindings = m_parts.params.GetInputBindings();
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (m_parts.params.GetHostValue(static_cast<int32_t>(i)) != before[i])
        {
            inputBindings.GetBinding(static_cast<int32_t>(i))->ReportToHost();
            changed = true;
        }
    }
    if (changed || nameBefore != m_programName.GetText())
    {
        m_host.callHost(audioMasterUpdateDisplay);
    }
}

void CInstanceState::TakeUndoSnapshot()
{
    if (m_profile.undo)
    {
        m_parts.undo.TakeSnapshot();
    }
}

void CInstanceState::StoreProgram(int32_t program)
{
    m_bank.Store(program, *this);
}

void CInstanceState::LoadProgram(int32_t program)
{
    CHostReader reader(*this);
    if (!m_bank.Load(program, reader) && !m_profile.keepStateOnMissingProgram)
    {
        ResetToDefaults();
        AssignProgramName("User");
    }
}

void CInstanceState::ResetToDefaults()
{
    for (int32_t k = 0; k < m_parts.params.GetInputCount(); ++k)
    {
        m_parts.params.SetCurrentInput(k, m_parts.params.GetHostInputList().GetAt(k + 1)->GetDefault());
    }
    m_parts.params.SetBypass(false);
    AssignProgramName("Default");
}

int32_t CInstanceState::LoadOrBuildBank()
{
    if (m_bank.LoadFile(m_services.paths ? m_services.paths->GetFactoryPresetsPath() : nullptr))
    {
        m_programCount = m_bank.GetCount();
    }
    else
    {
        BuildBank();
    }
    m_currentProgram = 0;
    LoadProgram(0);
    return m_programCount;
}

void CInstanceState::BuildBank()
{
    m_bank.Clear();
    ResetToDefaults();
    int32_t program = 0;
    if (m_programCount >= 1)
    {
        AssignProgramName("Default");
        StoreProgram(program++);
    }
    const IPresetList& presets = m_parts.presets;
    for (int32_t p = 0; p < presets.GetCount() && program < m_programCount; ++p)
    {
        const IPreset* preset = presets.GetAt(p);
        if (!preset || preset->GetTag())
        {
            continue;
        }
        const IConstValueArray& values = preset->GetValues();
        for (int32_t k = 0; k < m_parts.params.GetInputCount(); ++k)
        {
            m_parts.params.SetCurrentInput(k, values.GetValue(k));
        }
        AssignProgramName(preset->GetName());
        StoreProgram(program++);
    }
    ResetToDefaults();
    AssignProgramName("User");
    while (program < m_programCount)
    {
        StoreProgram(program++);
    }
}

void CInstanceState::SetProgram(int32_t program)
{
    CScopedLock lock(m_programLock);
    const int32_t previous = m_currentProgram;
    StoreProgram(previous);
    m_currentProgram = (program >= 0 && program < m_programCount) ? program : 0;
    LoadProgram(m_currentProgram);
    if (m_currentProgram != previous)
    {
        TakeUndoSnapshot();
    }
}

void CInstanceState::AssignProgramName(const char* name)
{
    const std::string text = SanitizeProgramName(name);
    CScopedLock lock(m_programLock);
    m_programName.Assign(text.c_str());
}

std::string CInstanceState::GetProgramNameText() const
{
    CScopedLock lock(m_programLock);
    return m_programName.GetText();
}

void CInstanceState::GetProgramName(char* name) const
{
    CopyProgramName(name, GetProgramNameText().c_str());
}

void CInstanceState::GetProgramNameIndexed(int32_t index, char* text)
{
    CScopedLock lock(m_programLock);
    if (index == m_currentProgram)
    {
        CopyProgramName(text, m_programName.GetText());
        return;
    }
    CopyProgramName(text, m_bank.GetName(index).GetText());
}

int32_t CInstanceState::GetChunk(void** data, bool isPreset)
{
    CScopedLock lock(m_programLock);
    StoreProgram(m_currentProgram);
    m_chunkBuffer.Assign("");
    char* text = nullptr;
    if (isPreset)
    {
        CXMLArchive preset("Preset");
        Write(preset);
        preset.SaveText(text);
    }
    else
    {
        m_bank.SaveText(text);
    }
    if (text)
    {
        m_chunkBuffer.Assign(text);
    }
    delete[] text;
    *data = const_cast<char*>(m_chunkBuffer.GetText());
    return std::max(m_chunkBuffer.GetLength() + 1, 1);
}

int32_t CInstanceState::SetChunk(const void* data, int32_t byteSize, bool isPreset)
{
    if (!data || byteSize <= 0)
    {
        return 0;
    }
    CScopedLock lock(m_programLock);
    const char* text = static_cast<const char*>(data);
    // Longer than any document of this system: refused before it costs time or memory.
    if (!CXMLArchive::FitsDocument(text, static_cast<size_t>(byteSize)))
    {
        return 0;
    }
    if (!isPreset)
    {
        // A bank that is too long, does not parse or holds none of this effect's programs (an empty bank,
        // another document, a program chunk sent as a bank) would turn every program into "User": it is
        // refused whole, and the bank stays as it was.
        if (!m_bank.LoadChunk(text, static_cast<size_t>(byteSize)))
        {
            return 0;
        }
        LoadProgram(m_currentProgram);
        return 1;
    }
    // Parsed into a document of its own first: a chunk that does not parse (or is longer than any
    // document of this system) leaves the running state exactly as it was.
    CXMLArchive document("Preset");
    if (!document.LoadText(text, static_cast<size_t>(byteSize)))
    {
        return 0;
    }
    if (!ReadFor(document, EReader::Host))
    {
        return 0;
    }
    TakeUndoSnapshot();
    return 1;
}

void CInstanceState::OnInputCCDefaultsChanged()
{
    if (m_useInputDefaults.GetValue())
    {
        m_services.globalSettings->CopyInputCCDefaultsTo(m_parts.midiMappings.GetInputMappings());
    }
}

void CInstanceState::OnOutputCCDefaultsChanged()
{
    if (m_useOutputDefaults.GetValue())
    {
        m_services.globalSettings->CopyOutputCCDefaultsTo(m_parts.midiMappings.GetOutputMappings());
    }
}
