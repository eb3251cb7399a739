#include "gui/settings/SettingsLaunchers.h"

#include "core/CTextString.h"
#include "gui/settings/CMIDICCEventCopy.h"
#include "gui/settings/CSettingsCopies.h"
#include "gui/settings/CSettingsDialog.h"
#include "gui/window/CGUIPeriodicUpdate.h"
#include "gui/window/GUIWindowHelpers.h"
#include "params/TListView.h"
#include "plugin/CMIDICCEvent.h"
#include "plugin/IGlobalSettings.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IMIDIMappingSet.h"
#include "plugin/IPluginContext.h"

namespace
{
typedef TListView<IParamValue, IHostParamBindingArray> CBindingsView;

/** A controller event that never changes, for an instance without one. */
CMIDICCEvent& NoEvent()
{
    static CMIDICCEvent none;
    return none;
}

/** Runs the dialog modally; true when "Ok" closed it while the editor window was still there. */
bool RunDialog(IGUIWindow& editor, IPluginContext& context, CSettingsCopies& copies, const char* title)
{
    IMIDIMappingSet* mappings = context.GetMIDIMappings();
    IMIDICCEvent* event = mappings != nullptr ? mappings->GetLastEvent() : nullptr;
    IMIDICCEvent& source = event != nullptr ? *event : NoEvent();
    CGUIPeriodicUpdate update(source.GetChangeNotifier(), editor.GetTimers());
    CMIDICCEventCopy lastEvent(source, update.GetChangeNotifier());
    CBindingsView inputs(context.GetHostInputBindings());
    CBindingsView outputs(context.GetHostOutputBindings());

    CSettingsDialog dialog(&lastEvent, copies, &inputs, &outputs);
    // The host may close the editor while the dialog is up: the dialog then closes as cancelled, and what the
    // editor was editing is left alone.
    struct CEditorGone : IListener
    {
        explicit CEditorGone(CSettingsDialog& settings) : dialog(settings) {}
        void OnNotify() override
        {
            gone = true;
            dialog.OnCancel();
        }
        CSettingsDialog& dialog;
        bool gone = false;
    } editorGone(dialog);
    INotifier* destroyed = editor.GetDestroyNotifier();
    destroyed->AddListener(&editorGone);
    dialog.SetVisible(false);
    bool accepted = false;
    if (dialog.Create(&editor))
    {
        ::SetWindowTextA(dialog.GetHandle(), title);
        CenterWindow(&dialog);
        dialog.SetVisible(true);
        dialog.RunModalLoop(true);
        accepted = dialog.IsAccepted() && !editorGone.gone;
    }
    if (!editorGone.gone)
    {
        destroyed->RemoveListener(&editorGone);
    }
    return accepted;
}
} // namespace

bool ShowPresetSettings(IGUIWindow& editor, IPluginContext& context, CTextString& skinPath,
                        bool& useGlobalSkin)
{
    if (context.GetMIDIMappings() == nullptr)
    {
        return false;
    }
    auto copies = CSettingsCopies::ForPreset(context, skinPath.GetText(), useGlobalSkin);
    if (!RunDialog(editor, context, *copies, "Current Preset Settings"))
    {
        return false;
    }
    copies->ApplyToPreset(context, skinPath, useGlobalSkin);
    return true;
}

bool ShowGlobalSettings(IGUIWindow& editor, IPluginContext& context, CTextString& globalSkin)
{
    if (context.GetGlobalSettings() == nullptr)
    {
        return false;
    }
    auto copies = CSettingsCopies::ForGlobal(context);
    if (!RunDialog(editor, context, *copies, "Global Settings"))
    {
        return false;
    }
    copies->ApplyToGlobal(context);
    globalSkin.Assign(copies->GetSkinPath().GetValue(), true);
    return true;
}
