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
    std::vector<float> inputs(static_cast<size_t>(m_inputCount));
    for (int32_t k = 0; k < m_inputCount; ++k)
        inputs[k] = m_currentInputs[k].load(std::memory_order_relaxed);

    bool result = archive.WriteInt("version", 1);
    result = archive.WriteString("progName", m_programName.GetText()) && result;
    result = archive.WriteBool("bypass", IsBypassed()) && result;
    result = archive.WriteObject("inputParams", CInputValuesWriter(inputs.data(), m_inputCount)) && result;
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
    m_hostInputBindings.SetAutomationEnabled(false);
    m_hostOutputBindings.SetAutomationEnabled(false);
    // From before the inputs change until after the model's own values: no model link moves a value this
    // state holds.
    m_modelLoader->BeginStateRestore();

    int32_t version = 1;
    archive.ReadInt("version", version);

    char* name = nullptr;
    AssignProgramName(archive.ReadString("progName", name) ? name : "");
    delete[] name;

    bool bypass = IsBypassed();
    if (archive.ReadBool("bypass", bypass))
        m_bypass.store(bypass, std::memory_order_relaxed);

    std::vector<float> values(static_cast<size_t>(m_inputCount));
    std::vector<bool> read(static_cast<size_t>(m_inputCount), false);
    CInputValuesReader reader(values.data(), read);
    archive.ReadObject("inputParams", reader);
    for (int32_t k = 0; k < m_inputCount; ++k)
        if (read[k])
            SetCurrentInput(k, SanitizeInput(values[k], *m_hostInputList.GetAt(k + 1)));
    for (int32_t k = 0; k < m_inputCount; ++k)
        NormalizeInput(k);
    ApplyInputsIfSuspended();
    for (int32_t i = 0; i < m_hostInputBindings.GetCount(); ++i)
        m_hostInputBindings.GetBinding(i)->NotifyValueChanged();

    bool useInputDefaults = true;
    archive.ReadBool("MIDIInputDefault", useInputDefaults);
    m_useInputDefaults.SetValue(useInputDefaults);
    if (!useInputDefaults)
    {
        CMappingsReader mappings(m_midiMappings.GetInputMappings());
        archive.ReadObject("MIDIInputSettings", mappings);
    }
    bool useOutputDefaults = true;
    archive.ReadBool("MIDIOutputDefault", useOutputDefaults);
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
    if (m_gui)
        archive.ReadObject("GUI", *m_gui);
    m_modelLoader->EndStateRestore();

    m_hostInputBindings.SetAutomationEnabled(true);
    m_hostOutputBindings.SetAutomationEnabled(true);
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
    if (!m_bank.Load(program, *this) && !m_profile->keepStateOnMissingProgram)
    {
        ResetToDefaults();
        m_programName.Assign("User");
    }
}

void CVSTEffect::ResetToDefaults()
{
    for (int32_t k = 0; k < m_inputCount; ++k)
        SetCurrentInput(k, m_hostInputList.GetAt(k + 1)->GetDefault());
    m_bypass.store(false, std::memory_order_relaxed);
    m_programName.Assign("Default");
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
        m_programName.Assign("Default");
        StoreProgram(program++);
    }
    const IPresetList& presets = m_product->GetPresets();
    for (int32_t p = 0; p < presets.GetCount() && program < numPrograms; ++p)
    {
        const IPreset* preset = presets.GetAt(p);
        if (!preset || preset->GetTag())
            continue;
        const IConstValueArray& values = preset->GetValues();
        for (int32_t k = 0; k < m_inputCount; ++k)
            SetCurrentInput(k, values.GetValue(k));
        AssignProgramName(preset->GetName());
        StoreProgram(program++);
    }
    ResetToDefaults();
    m_programName.Assign("User");
    while (program < numPrograms)
        StoreProgram(program++);
}

void CVSTEffect::setProgram(int32_t program)
{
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
    m_programName.Assign(SanitizeProgramName(name).c_str());
}

void CVSTEffect::getProgramName(char* name)
{
    CopyProgramName(name, m_programName.GetText());
}

bool CVSTEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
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
    if (!ReadState(document))
        return 0;
    TakeUndoSnapshot();
    return 1;
}
