/*
 * Moves settings between the plug-in and a detached set of copies that a dialog can edit. One of
 * two factories fills the copies, from the instance's mappings or from the global preferences, and
 * the matching apply method later writes them back. The factories only read from the context, so
 * dropping the object is enough to cancel.
 */
#include "gui/settings/CSettingsCopies.h"

#include "core/CTextString.h"
#include "params/IMIDICCSettingArray.h"
#include "params/IMIDICCSettingList.h"
#include "plugin/IGlobalSettings.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IMIDIMappingSet.h"
#include "plugin/IPluginContext.h"
#include "plugin/MIDICCSettingsCopy.h"

namespace
{
// A missing binding array counts as zero entries, so ForGlobal then makes an empty list.
int32_t CountOf(const IHostParamBindingArray* bindings)
{
    return bindings != nullptr ? bindings->GetCount() : 0;
}
} // namespace

std::unique_ptr<CSettingsCopies> CSettingsCopies::ForPreset(IPluginContext& context, const char* skinPath,
                                                            bool useGlobalSkin)
{
    IMIDIMappingSet& mappings = *context.GetMIDIMappings();
    // Plain new, because the constructor is private and std::make_unique cannot reach it. The
    // lists get their sizes here, before the copying below fills them.
    std::unique_ptr<CSettingsCopies> copies(
        new CSettingsCopies(mappings.GetInputList()->GetCount(), mappings.GetOutputList()->GetCount()));
    CopyMIDICCSettings(*mappings.GetInputList(), copies->m_inputs);
    CopyMIDICCSettings(*mappings.GetOutputList(), copies->m_outputs);
    const CBoolProperty* inputFlag = context.GetMIDIInputDefaultFlag();
    const CBoolProperty* outputFlag = context.GetMIDIOutputDefaultFlag();
    // A missing flag counts as off, yet the switch is made all the same: a null switch is what
    // marks the global form.
    copies->m_useGlobalInputs =
        std::make_unique<CBoolProperty>(inputFlag != nullptr && inputFlag->GetValue());
    copies->m_useGlobalOutputs =
        std::make_unique<CBoolProperty>(outputFlag != nullptr && outputFlag->GetValue());
    copies->m_useGlobalSkin = std::make_unique<CBoolProperty>(useGlobalSkin);
    copies->m_skinPath.SetValue(skinPath);
    return copies;
}

std::unique_ptr<CSettingsCopies> CSettingsCopies::ForGlobal(IPluginContext& context)
{
    IGlobalSettings& global = *context.GetGlobalSettings();
    // Sized by the host bindings, not by the instance's mappings. The three use-global switches
    // stay null in this form.
    std::unique_ptr<CSettingsCopies> copies(new CSettingsCopies(CountOf(context.GetHostInputBindings()),
                                                                CountOf(context.GetHostOutputBindings())));
    global.CopyInputCCDefaultsTo(copies->m_inputs);
    global.CopyOutputCCDefaultsTo(copies->m_outputs);
    CTextString path;
    global.GetSkinFile(path);
    copies->m_skinPath.SetValue(path.GetText());
    return copies;
}

void CSettingsCopies::ApplyToPreset(IPluginContext& context, CTextString& skinPath, bool& useGlobalSkin) const
{
    IMIDIMappingSet& mappings = *context.GetMIDIMappings();
    IGlobalSettings* global = context.GetGlobalSettings();
    // Read once, because each value both picks the source of the mappings and is stored in the
    // instance's flag below. A null switch counts as off.
    const bool globalInputs = m_useGlobalInputs != nullptr && m_useGlobalInputs->GetValue();
    const bool globalOutputs = m_useGlobalOutputs != nullptr && m_useGlobalOutputs->GetValue();
    // With the switch on, the edited list is passed over in favour of the global defaults; without
    // global preferences the list is used even then.
    if (globalInputs && global != nullptr)
    {
        global->CopyInputCCDefaultsTo(*mappings.GetInputArray());
    }
    else
    {
        CopyMIDICCSettings(m_inputs, *mappings.GetInputArray());
    }
    if (globalOutputs && global != nullptr)
    {
        global->CopyOutputCCDefaultsTo(*mappings.GetOutputArray());
    }
    else
    {
        CopyMIDICCSettings(m_outputs, *mappings.GetOutputArray());
    }
    if (CBoolProperty* flag = context.GetMIDIInputDefaultFlag())
    {
        flag->SetValue(globalInputs);
    }
    if (CBoolProperty* flag = context.GetMIDIOutputDefaultFlag())
    {
        flag->SetValue(globalOutputs);
    }
    useGlobalSkin = m_useGlobalSkin != nullptr && m_useGlobalSkin->GetValue();
    if (useGlobalSkin && global != nullptr)
    {
        global->GetSkinFile(skinPath);
    }
    else
    {
        skinPath.Assign(m_skinPath.GetValue(), true);
    }
}

bool CSettingsCopies::ApplyToGlobal(IPluginContext& context, SFileWriteResult* saved) const
{
    IGlobalSettings& global = *context.GetGlobalSettings();
    // The setters run before Save and nothing here undoes them, so a false result concerns the
    // file alone.
    global.SetInputCCDefaults(m_inputs);
    global.SetOutputCCDefaults(m_outputs);
    global.SetSkinFile(m_skinPath.GetValue());
    return global.Save(saved);
}
