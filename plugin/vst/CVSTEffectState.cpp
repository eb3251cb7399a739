// The instance state document, programs, the bank and chunks.

#include "plugin/vst/CVSTEffect.h"

#include "core/CScopedLock.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IProductPaths.h"
#include "core/SerializationHelpers.h"
#include "core/UTF8Text.h"
#include "params/CMIDICCSetting.h"
#include "params/CMIDICCSettingList.h"
#include "params/IMIDICCSetting.h"
#include "params/IParamInfo.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/IModelLoader.h"
#include "plugin/IPluginGUI.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"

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
    return UTF8Text::Truncate(UTF8Text::FromExternal(text), CVSTEffect::kMaxHostText);
}

/** Program names handed to the host: 23 bytes and the terminator, never half a character. */
void CopyProgramName(char* target, const char* text)
{
    if (!target)
        return;
    const std::string name = SanitizeProgramName(text);
    std::memcpy(target, name.c_str(), name.size() + 1);
}

/** "param0", "param1", ...: the input values in the description's units. */
class CInputValuesWriter : public IWritable
{
public:
    CInputValuesWriter(const float* values, int32_t count) : m_values(values), m_count(count) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt(MakeCountKey("param").GetText(), m_count);
        for (int32_t i = 0; i < m_count; ++i)
            result = archive.WriteFloat(MakeItemKey("param", i).GetText(), m_values[i]) && result;
        return result;
    }

private:
    const float* m_values;
    int32_t m_count;
};

/**
 * Reads "param<i>" for every input. A missing or unreadable item leaves its
 * value as it was and reading goes on with the next one.
 */
class CInputValuesReader : public IReadable
{
public:
    CInputValuesReader(float* values, std::vector<bool>& read) : m_values(values), m_read(read) {}
    bool Read(IInputArchive& archive) override
    {
        for (size_t i = 0; i < m_read.size(); ++i)
        {
            float value = m_values[i];
            if (archive.ReadFloat(MakeItemKey("param", static_cast<int32_t>(i)).GetText(), value))
            {
                m_values[i] = value;
                m_read[i] = true;
            }
        }
        return true;
    }

private:
    float* m_values;
    std::vector<bool>& m_read;
};

/** Reads nothing: asks only whether an object is there. */
class CObjectPresence : public IReadable
{
public:
    bool Read(IInputArchive&) override { return true; }
};

void CopyRecord(const IMIDICCSetting& from, IMIDICCSetting& to)
{
    to.SetChannel(from.GetChannel());
    to.SetValue(from.GetValue());
    to.SetNumber(from.GetNumber());
    to.SetCurve(from.GetCurve());
    to.SetMax(from.GetMax());
    to.SetMin(from.GetMin());
}

/** "setting0", "setting1", ...: one MIDI controller record per mapping. */
class CMappingsWriter : public IWritable
{
public:
    explicit CMappingsWriter(const CMIDICCSettingList& list) : m_list(list) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt(MakeCountKey("setting").GetText(), m_list.GetCount());
        for (int32_t i = 0; i < m_list.GetCount(); ++i)
        {
            CMIDICCSetting record;
            CopyRecord(*m_list.GetAt(i), record);
            result = archive.WriteObject(MakeItemKey("setting", i).GetText(), record) && result;
        }
        return result;
    }

private:
    const CMIDICCSettingList& m_list;
};

/**
 * Reads the record of every existing mapping; a missing entry leaves its record as it was, and a
 * field that cannot be read leaves only that field.
 */
class CMappingsReader : public IReadable
{
public:
    explicit CMappingsReader(CMIDICCSettingList& list) : m_list(list) {}
    bool Read(IInputArchive& archive) override
    {
        for (int32_t i = 0; i < m_list.GetCount(); ++i)
        {
            // Read into a copy of the mapping (the record clamps what it reads) and taken over
            // whole, so a record whose one field fails still brings all the others.
            CMIDICCSetting record;
            CopyRecord(*m_list.GetAt(i), record);
            archive.ReadObject(MakeItemKey("setting", i).GetText(), record);
            CopyRecord(record, *m_list.GetAt(i));
        }
        return true;
    }

private:
    CMIDICCSettingList& m_list;
};

/** Restores a whole state document from outside: values clamped into range, NaN takes the default. */
float SanitizeInput(float value, const IParamInfo& info)
{
    if (std::isnan(value))
        return info.GetDefault();
    const float low = std::min(info.GetMin(), info.GetMax());
    const float high = std::max(info.GetMin(), info.GetMax());
    return std::min(std::max(value, low), high);
}
} // namespace

bool CVSTEffect::WriteState(IOutputArchive& archive) const
{
    const int32_t inputCount = m_params.GetInputCount();
    std::vector<float> inputs(static_cast<size_t>(inputCount));
    for (int32_t k = 0; k < inputCount; ++k)
        inputs[k] = m_params.GetCurrentInput(k);

    bool result = archive.WriteInt("version", 1);
    result = archive.WriteString("progName", GetProgramNameText().c_str()) && result;
    result = archive.WriteBool("bypass", m_params.IsBypassed()) && result;
    result = archive.WriteObject("inputParams", CInputValuesWriter(inputs.data(), inputCount)) && result;
    CVSTEffect& self = const_cast<CVSTEffect&>(*this);
    const bool inputDefaults = m_useInputDefaults.GetValue();
    result = archive.WriteBool("MIDIInputDefault", inputDefaults) && result;
    if (!inputDefaults)
        result = archive.WriteObject("MIDIInputSettings",
                                     CMappingsWriter(self.m_midiMappings.GetInputMappings())) &&
                 result;
    const bool outputDefaults = m_useOutputDefaults.GetValue();
    result = archive.WriteBool("MIDIOutputDefault", outputDefaults) && result;
    if (!outputDefaults)
        result = archive.WriteObject(m_profile->midiOutputKey,
                                     CMappingsWriter(self.m_midiMappings.GetOutputMappings())) &&
                 result;
    if (m_profile->modelRecord)
        result = archive.WriteObject("model", *m_modelLoader) && result;
    if (m_gui)
        result = archive.WriteObject("GUI", *m_gui) && result;
    return result;
}

bool CVSTEffect::ReadState(IInputArchive& archive)
{
    return ReadStateFor(archive, EStateReader::PlugIn);
}

bool CVSTEffect::CHostStateReader::Read(IInputArchive& archive)
{
    return m_effect.ReadStateFor(archive, EStateReader::Host);
}

bool CVSTEffect::ReadStateFor(IInputArchive& archive, EStateReader reader)
{
    // What the state holds of its own is read first: a document without any of it (an empty preset, one with
    // a version alone, another document) holds no state and is refused before anything changes.
    const int32_t inputCount = m_params.GetInputCount();
    std::vector<float> values(static_cast<size_t>(inputCount));
    std::vector<bool> read(static_cast<size_t>(inputCount), false);
    CInputValuesReader valuesReader(values.data(), read);
    archive.ReadObject("inputParams", valuesReader);
    char* nameText = nullptr;
    const bool named = archive.ReadString("progName", nameText);
    const std::unique_ptr<char[]> name(nameText);
    bool bypass = m_params.IsBypassed();
    const bool bypassRead = archive.ReadBool("bypass", bypass);
    bool useInputDefaults = true;
    const bool inputDefaultsRead = archive.ReadBool("MIDIInputDefault", useInputDefaults);
    bool useOutputDefaults = true;
    const bool outputDefaultsRead = archive.ReadBool("MIDIOutputDefault", useOutputDefaults);
    CObjectPresence anything;
    const bool holdsState = named || bypassRead || inputDefaultsRead || outputDefaultsRead ||
                            std::find(read.begin(), read.end(), true) != read.end() ||
                            archive.ReadObject("MIDIInputSettings", anything) ||
                            archive.ReadObject(m_profile->midiOutputKey, anything);
    if (!holdsState)
        return false;

    CScopedLock programLock(m_programLock);
    CHostParamBindings& inputBindings = m_params.GetInputBindings();
    // What the host saw before, so that a read it did not ask for can tell it what moved.
    std::vector<float> before;
    const std::string nameBefore = m_programName.GetText();
    if (reader == EStateReader::PlugIn)
        for (int32_t i = 0; i < inputBindings.GetCount(); ++i)
            before.push_back(m_params.GetHostValue(i));

    inputBindings.SetAutomationEnabled(false);
    m_params.GetOutputBindings().SetAutomationEnabled(false);
    // From before the inputs change until after the model's own values: no model link moves a value this
    // state holds.
    m_modelLoader->BeginStateRestore();

    // A state without a name keeps the current one.
    if (named)
        AssignProgramName(name != nullptr ? name.get() : "");
    if (bypassRead)
        m_params.SetBypass(bypass);

    for (int32_t k = 0; k < inputCount; ++k)
        if (read[k])
            m_params.SetCurrentInput(k, SanitizeInput(values[k], *m_params.GetHostInputList().GetAt(k + 1)));
    m_params.NormalizeInputs();
    ApplyInputsIfSuspended();
    for (int32_t i = 0; i < inputBindings.GetCount(); ++i)
        inputBindings.GetBinding(i)->NotifyValueChanged();

    m_useInputDefaults.SetValue(useInputDefaults);
    if (!useInputDefaults)
    {
        CMappingsReader mappings(m_midiMappings.GetInputMappings());
        archive.ReadObject("MIDIInputSettings", mappings);
    }
    m_useOutputDefaults.SetValue(useOutputDefaults);
    if (!useOutputDefaults)
    {
        CMappingsReader mappings(m_midiMappings.GetOutputMappings());
        archive.ReadObject(m_profile->midiOutputKey, mappings);
    }
    if (m_services.globalSettings)
    {
        if (useInputDefaults)
            m_services.globalSettings->CopyInputCCDefaultsTo(m_midiMappings.GetInputMappings());
        if (useOutputDefaults)
            m_services.globalSettings->CopyOutputCCDefaultsTo(m_midiMappings.GetOutputMappings());
    }

    // A record written by another generation may carry a "model" entry: only a generation with a model
    // layer reads it.
    if (m_profile->modelRecord)
        archive.ReadObject("model", *m_modelLoader);
    // The editor takes its record over here and loads what it names later, on its own thread: no skin, box
    // or dialog runs inside this read.
    if (m_gui)
        archive.ReadObject("GUI", *m_gui);
    m_modelLoader->EndStateRestore();

    inputBindings.SetAutomationEnabled(true);
    m_params.GetOutputBindings().SetAutomationEnabled(true);
    // The host follows what an undo, a redo or a preset of the editor changed, each input as an edit of its
    // own, and shows the program's name and values again; its own chunks and programs it knows about already.
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i)
        if (m_params.GetHostValue(static_cast<int32_t>(i)) != before[i])
        {
            inputBindings.GetBinding(static_cast<int32_t>(i))->ReportToHost();
            changed = true;
        }
    if (reader == EStateReader::PlugIn && (changed || nameBefore != m_programName.GetText()))
        callHost(audioMasterUpdateDisplay);
    return true;
}

void CVSTEffect::TakeUndoSnapshot()
{
    if (m_profile->undo)
        m_undo.TakeSnapshot();
}

void CVSTEffect::StoreProgram(int32_t program)
{
    m_bank.Store(program, *this);
}

void CVSTEffect::LoadProgram(int32_t program)
{
    CHostStateReader reader(*this);
    if (!m_bank.Load(program, reader) && !m_profile->keepStateOnMissingProgram)
    {
        ResetToDefaults();
        AssignProgramName("User");
    }
}

void CVSTEffect::ResetToDefaults()
{
    for (int32_t k = 0; k < m_params.GetInputCount(); ++k)
        m_params.SetCurrentInput(k, m_params.GetHostInputList().GetAt(k + 1)->GetDefault());
    m_params.SetBypass(false);
    AssignProgramName("Default");
}

void CVSTEffect::LoadOrBuildBank()
{
    if (m_bank.LoadFile(m_services.paths ? m_services.paths->GetFactoryPresetsPath() : nullptr))
    {
        cEffect.numPrograms = m_bank.GetCount();
        numPrograms = m_bank.GetCount();
    }
    else
    {
        BuildBank();
    }
    curProgram = 0;
    LoadProgram(0);
}

void CVSTEffect::BuildBank()
{
    m_bank.Clear();
    ResetToDefaults();
    int32_t program = 0;
    if (numPrograms >= 1)
    {
        AssignProgramName("Default");
        StoreProgram(program++);
    }
    const IPresetList& presets = m_product->GetPresets();
    for (int32_t p = 0; p < presets.GetCount() && program < numPrograms; ++p)
    {
        const IPreset* preset = presets.GetAt(p);
        if (!preset || preset->GetTag())
            continue;
        const IConstValueArray& values = preset->GetValues();
        for (int32_t k = 0; k < m_params.GetInputCount(); ++k)
            m_params.SetCurrentInput(k, values.GetValue(k));
        AssignProgramName(preset->GetName());
        StoreProgram(program++);
    }
    ResetToDefaults();
    AssignProgramName("User");
    while (program < numPrograms)
        StoreProgram(program++);
}

void CVSTEffect::setProgram(int32_t program)
{
    CScopedLock lock(m_programLock);
    const int32_t previous = curProgram;
    StoreProgram(previous);
    curProgram = (program >= 0 && program < numPrograms) ? program : 0;
    LoadProgram(curProgram);
    if (curProgram != previous)
        TakeUndoSnapshot();
}

void CVSTEffect::setProgramName(char* name)
{
    AssignProgramName(name);
}

void CVSTEffect::AssignProgramName(const char* name)
{
    const std::string text = SanitizeProgramName(name);
    CScopedLock lock(m_programLock);
    m_programName.Assign(text.c_str());
}

std::string CVSTEffect::GetProgramNameText() const
{
    CScopedLock lock(m_programLock);
    return m_programName.GetText();
}

void CVSTEffect::getProgramName(char* name)
{
    CopyProgramName(name, GetProgramNameText().c_str());
}

bool CVSTEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    CScopedLock lock(m_programLock);
    if (index == curProgram)
    {
        CopyProgramName(text, m_programName.GetText());
        return true;
    }
    CopyProgramName(text, m_bank.GetName(index).GetText());
    return true;
}

int32_t CVSTEffect::getChunk(void** data, bool isPreset)
{
    CScopedLock lock(m_programLock);
    StoreProgram(curProgram);
    m_chunkBuffer.Assign("");
    char* text = nullptr;
    if (isPreset)
    {
        CXMLArchive preset("Preset");
        WriteState(preset);
        preset.SaveText(text);
    }
    else
    {
        m_bank.SaveText(text);
    }
    if (text)
        m_chunkBuffer.Assign(text);
    delete[] text;
    *data = const_cast<char*>(m_chunkBuffer.GetText());
    return std::max(m_chunkBuffer.GetLength() + 1, 1);
}

int32_t CVSTEffect::setChunk(void* data, int32_t byteSize, bool isPreset)
{
    if (!data || byteSize <= 0)
        return 0;
    CScopedLock lock(m_programLock);
    const char* text = static_cast<const char*>(data);
    // Longer than any document of this system: refused before it costs time or memory.
    if (!CXMLArchive::FitsDocument(text, static_cast<size_t>(byteSize)))
        return 0;
    if (!isPreset)
    {
        // A bank that is too long, does not parse or holds none of this effect's programs (an empty bank,
        // another document, a program chunk sent as a bank) would turn every program into "User": it is
        // refused whole, and the bank stays as it was.
        if (!m_bank.LoadChunk(text, static_cast<size_t>(byteSize)))
            return 0;
        LoadProgram(curProgram);
        return 1;
    }
    // Parsed into a document of its own first: a chunk that does not parse (or is longer than any
    // document of this system) leaves the running state exactly as it was.
    CXMLArchive document("Preset");
    if (!document.LoadText(text, static_cast<size_t>(byteSize)))
        return 0;
    if (!ReadStateFor(document, EStateReader::Host))
        return 0;
    TakeUndoSnapshot();
    return 1;
}
