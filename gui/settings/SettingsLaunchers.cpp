#include "gui/settings/SettingsLaunchers.h"

#include "core/CLiveness.h"
#include "core/CTextString.h"
#include "gui/settings/CMIDICCEventCopy.h"
#include "gui/settings/CSettingsCopies.h"
#include "gui/settings/CSettingsDialog.h"
#include "gui/window/CGUIPeriodicUpdate.h"
#include "gui/window/CGUIWindow.h"
#include "gui/window/GUIWindowHelpers.h"
#include "params/TListView.h"
#include "plugin/CMIDICCEvent.h"
#include "plugin/IGlobalSettings.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IMIDIMappingSet.h"
#include "plugin/IPluginContext.h"

#include <memory>

namespace
{
typedef TListView<IParamValue, IHostParamBindingArray> CBindingsView;

/** A controller event that never changes, for an instance without one. */
CMIDICCEvent& NoEvent()
{
    static CMIDICCEvent none;
    return none;
}

/**
 * What an open settings dialog holds of the editor window and of the
 * instance: the periodic update on the editor's timers and on the
 * instance's last controller event, and the copy of that event the pages
 * learn from. The host may close the editor while the dialog is up, or
 * delete the whole instance, which deletes its editor before its parts:
 * when the editor window is destroyed or deleted, the dialog closes as
 * cancelled and all of this is let go at once, while the editor and the
 * instance are still there. From then on nothing touches either.
 */
class CDialogSession : public IListener
{
public:
    CDialogSession(IGUIWindow& editor, IMIDICCEvent& source)
        : m_update(std::make_unique<CGUIPeriodicUpdate>(source.GetChangeNotifier(), editor.GetTimers())),
          m_lastEvent(std::make_unique<CMIDICCEventCopy>(source, m_update->GetChangeNotifier())),
          m_editorDestroyed(editor.GetDestroyNotifier())
    {
        if (auto* window = dynamic_cast<CGUIWindow*>(&editor))
        {
            m_editorDeleted = window->GetDeleteNotifier();
        }
        m_editorDestroyed->AddListener(this);
        if (m_editorDeleted != nullptr)
        {
            m_editorDeleted->AddListener(this);
        }
    }
    CDialogSession(const CDialogSession&) = delete;
    CDialogSession& operator=(const CDialogSession&) = delete;
    ~CDialogSession() override
    {
        if (m_editorLife.IsAlive())
        {
            LetGo();
        }
    }

    IMIDICCEvent* GetLastEvent() { return m_lastEvent.get(); }
    /** The dialog to close when the editor goes; it must have released its pages when it is destroyed. */
    void SetDialog(CSettingsDialog* dialog) { m_dialog = dialog; }
    /** Alive while the editor window is. */
    CLivenessWatch WatchEditor() const { return m_editorLife.Watch(); }

    /** The editor window is being destroyed or deleted. */
    void OnNotify() override
    {
        if (!m_editorLife.IsAlive())
        {
            return;
        }
        m_editorLife.End();
        // The pages learn from the event copy: they let it go with the dialog's window, before the copy goes.
        if (m_dialog != nullptr && m_dialog->IsCreated())
        {
            m_dialog->OnCancel();
        }
        LetGo();
    }

private:
    void LetGo()
    {
        m_lastEvent.reset();
        m_update.reset();
        m_editorDestroyed->RemoveListener(this);
        if (m_editorDeleted != nullptr)
        {
            m_editorDeleted->RemoveListener(this);
        }
    }

    std::unique_ptr<CGUIPeriodicUpdate> m_update;
    std::unique_ptr<CMIDICCEventCopy> m_lastEvent;
    INotifier* m_editorDestroyed;
    INotifier* m_editorDeleted = nullptr;
    CSettingsDialog* m_dialog = nullptr;
    CLiveness m_editorLife;
};

/** Runs the dialog modally; true when "Ok" closed it while the editor window was still there. */
bool RunDialog(IGUIWindow& editor, IPluginContext& context, CSettingsCopies& copies, const char* title,
               EEditFocusOrder editFocus)
{
    IMIDIMappingSet* mappings = context.GetMIDIMappings();
    IMIDICCEvent* event = mappings != nullptr ? mappings->GetLastEvent() : nullptr;
    CDialogSession session(editor, event != nullptr ? *event : NoEvent());
    CBindingsView inputs(context.GetHostInputBindings());
    CBindingsView outputs(context.GetHostOutputBindings());
    CSettingsDialog dialog(session.GetLastEvent(), copies, &inputs, &outputs);
    dialog.SetEditFocusOrder(editFocus);
    session.SetDialog(&dialog);
    CLivenessWatch editorAlive = session.WatchEditor();
    dialog.SetVisible(false);
    if (!dialog.Create(&editor))
    {
        return false;
    }
    ::SetWindowTextA(dialog.GetHandle(), title);
    CenterWindow(&dialog);
    dialog.SetVisible(true);
    dialog.RunModalLoop(true);
    return dialog.IsAccepted() && editorAlive.IsAlive();
}
} // namespace

bool ShowPresetSettings(IGUIWindow& editor, IPluginContext& context, CTextString& skinPath,
                        bool& useGlobalSkin, EEditFocusOrder editFocus)
{
    if (context.GetMIDIMappings() == nullptr)
    {
        return false;
    }
    auto copies = CSettingsCopies::ForPreset(context, skinPath.GetText(), useGlobalSkin);
    if (!RunDialog(editor, context, *copies, "Current Preset Settings", editFocus))
    {
        return false;
    }
    copies->ApplyToPreset(context, skinPath, useGlobalSkin);
    return true;
}

bool ShowGlobalSettings(IGUIWindow& editor, IPluginContext& context, CTextString& globalSkin,
                        EEditFocusOrder editFocus, SFileWriteResult* saved)
{
    if (context.GetGlobalSettings() == nullptr)
    {
        return false;
    }
    auto copies = CSettingsCopies::ForGlobal(context);
    if (!RunDialog(editor, context, *copies, "Global Settings", editFocus))
    {
        return false;
    }
    copies->ApplyToGlobal(context, saved);
    globalSkin.Assign(copies->GetSkinPath().GetValue(), true);
    return true;
}
