#include "gui/editor/CPluginEditor.h"

#include "core/GUIThreadCheck.h"
#include "core/IInvoker.h"
#include "gui/draw/CGUIResources.h"
#include "gui/editor/AboutBox.h"
#include "gui/editor/EditorMessages.h"
#include "gui/editor/ShellPages.h"
#include "gui/skin/ReportSkinParseResult.h"
#include "gui/skin/SkinDeclaredSize.h"
#include "plugin/IUndoHistory.h"

#include <algorithm>

namespace
{
constexpr SGUISize kNoSkinSize{20, 20};

/** Runs a function once (a posted command, deleted after running). */
class CNotifyCommand : public ICommand
{
public:
    explicit CNotifyCommand(ITrigger& trigger) : m_trigger(trigger) {}
    void Run() override { m_trigger.Trigger(); }

private:
    ITrigger& m_trigger;
};
} // namespace

void CPluginEditor::CWindowTimerSource::AddTimer(int32_t periodMs, IListener* listener)
{
    m_window.GetTimers().Add(static_cast<uint32_t>(std::max<int32_t>(periodMs, 1)), listener);
}

void CPluginEditor::CWindowTimerSource::RemoveTimer(IListener*& listener, bool deleteIt)
{
    m_window.GetTimers().Remove(listener, deleteIt);
}

CPluginEditor::CPluginEditor(KeptValuesFactory newKeptValues, const SEditorRules& rules)
    : m_guiInvoker(GetInvoker()), m_editorModel(&m_timer, m_guiInvoker), m_editorRules(rules),
      m_record(*this, m_skinChoice, newKeptValues, m_guiInvoker, m_alive),
      m_mouseHandler(*this, CGUIMessageWindow::GetMouseHandler())
{
    // The skin's background edits nothing: a click on it (or through a widget that lets the mouse pass)
    // leaves the keyboard focus with the control that has it.
    SetFocusOnClick(false);
    m_commands.Add(EMenuPlace::Skin,
                   SMenuEntry("Set Preset Skin...", [this] { m_skinChoice.ChoosePresetSkin(); }));
    SMenuEntry useGlobal("Use Global Skin", [this] { m_skinChoice.UseGlobalSkin(); });
    useGlobal.checked = [this] { return m_skinChoice.UsesGlobal(); };
    if (m_editorRules.greyGlobalSkinInUse)
    {
        useGlobal.enabled = [this] { return !m_skinChoice.UsesGlobal(); };
    }
    m_commands.Add(EMenuPlace::Skin, std::move(useGlobal));
    m_commands.AddSeparator(EMenuPlace::Skin);
    m_commands.Add(EMenuPlace::Settings,
                   SMenuEntry("Preset Settings...", [this] { m_skinChoice.ShowPresetSettings(); }));
    m_commands.AddSeparator(EMenuPlace::Settings);
    m_commands.Add(EMenuPlace::Settings,
                   SMenuEntry("Global Settings...", [this] { m_skinChoice.ShowGlobalSettings(); }));
    m_commands.AddSeparator(EMenuPlace::Settings);
    SMenuEntry manual("User Manual", [this] { m_commands.OpenManual(); });
    manual.shown = [this] { return ManualExists(m_context); };
    m_commands.Add(EMenuPlace::Pages, std::move(manual));
    m_commands.Add(EMenuPlace::Pages, SMenuEntry("Check for Updates", [this] { m_commands.OpenWebsite(); }));
    m_commands.Add(EMenuPlace::Pages, SMenuEntry("Get More Skins", [this] { m_commands.OpenSkinsPage(); }));
    m_commands.Add(EMenuPlace::Pages, SMenuEntry("About", [this] { ShowAbout(); }));
}

CPluginEditor::~CPluginEditor()
{
    // The generation's destructor destroyed the native window (its destroy handling is virtual); what is left
    // of the skin goes here.
    m_alive.End();
    m_settledSize.Detach();
    UnloadSkin();
    DeleteBackground();
    CGUIResources::GetInstance().Purge(false);
}

void CPluginEditor::AttachEditNotifiers(IChangeState* control)
{
    m_gestures.Attach(control);
}

bool CPluginEditor::ShowMessage(IGUIWindow* owner, const char* text, const char* caption, unsigned int icon)
{
    return ShowEditorMessage(m_alive, owner, text, caption, icon);
}

void CPluginEditor::TakeUndoSnapshot()
{
    // The commands that record a step changed the record too.
    RefreshRecordSnapshot();
    if (IUndoHistory* history = m_context.GetUndoHistory())
    {
        history->TakeSnapshot();
    }
}

bool CPluginEditor::Create(IGUIWindow* parent)
{
    if (parent == nullptr || !parent->IsCreated())
    {
        return false;
    }
    const CLivenessWatch alive = WatchLife();
    m_record.OnWindowCreating();
    m_log.Clear();
    m_settledSize.BeginCreation();
    const bool created = CreateChildWindow(parent->GetHandle(), true, false);
    m_settledSize.EndCreation();
    // The parse report is modal: it is shown once the window procedure has returned, so that an editor
    // deleted while it is up is not returned into. Without a window it is owned by the parent, as it would
    // have been.
    ReportSkinParseResult(IsCreated() ? static_cast<IGUIWindow*>(this) : parent, m_log,
                          GetSkinDescription().showWarnings, GetSkinDescription().showInfo);
    if (!alive.IsAlive())
    {
        return false;
    }
    m_log.Clear();
    const bool ok = created && IsCreated() && parent->IsCreated();
    if (ok)
    {
        m_builtPath.Assign(m_skinChoice.GetPath());
        m_builtSize = GetSize();
    }
    m_record.OnWindowCreated();
    return ok;
}

bool CPluginEditor::Open(IGUIWindow* parent, bool visible)
{
    if (parent == nullptr || !parent->IsCreated())
    {
        return false;
    }
    const CLivenessWatch alive = WatchLife();
    m_record.TakeWaiting();
    const bool opened = m_skinChoice.OpenWithFallback(parent, visible);
    if (!alive.IsAlive())
    {
        return false;
    }
    if (opened)
    {
        // The skin built is the one the record names, with its kept values.
        m_record.OnSkinOpened();
    }
    RefreshRecordSnapshot();
    return opened;
}

bool CPluginEditor::BuildSkin(CGUICreateEvent& event)
{
    GUI_THREAD_ONLY();
    NoteHostLayering();
    m_record.OnSkinBuilding();
    UnloadSkin();
    const bool defaultResult = CGUIMessageWindow::GetWindowHandler()->OnCreate(event);
    SetSize(kNoSkinSize);
    SetAutoFocus(false);
    if (!defaultResult)
    {
        return false;
    }
    const bool loaded = LoadSkin(m_skinChoice.GetPath().GetText());
    const bool ok = defaultResult && loaded && m_log.Count(0) == 0;
    const SGUISize size = GetSize();
    if (size.width == 0 || size.height == 0)
    {
        SetSize(kNoSkinSize);
    }
    if (ok)
    {
        ApplySkinState(m_record.GetKeptValues());
        m_record.OnSkinGiven();
        // Its values are followed from now on: for the GUI object, for the undo steps and for the record.
        m_editorModel.GetRegisteredObjectsChangeNotifier()->AddListener(&m_modelChangeCallback);
        m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(m_gestures.GetStateListener());
        m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(m_record.GetKeptValuesListener());
        m_skinBuilt = true;
    }
    // The log is reported (and cleared) by Create once the window procedure has returned.
    return ok;
}

void CPluginEditor::OnDestroy(CGUIMessage& message)
{
    m_record.OnWindowDestroying();
    RestoreHostLayering();
    CGUIMessageWindow::GetWindowHandler()->OnDestroy(message);
    UnloadSkin();
    RefreshRecordSnapshot();
    // A closed editor holds no decoded pictures: the cache lets go of what no other editor still shows.
    DeleteBackground();
    CGUIResources::GetInstance().Purge(false);
}

void CPluginEditor::UnloadSkin()
{
    m_editorModel.GetRegisteredObjectsChangeNotifier()->RemoveListener(&m_modelChangeCallback);
    m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(m_gestures.GetStateListener());
    m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(m_record.GetKeptValuesListener());
    m_skinBuilt = false;
    m_gestures.Reset();
    // The widgets go first, the newest first (children before the windows that hold them), while every object
    // they are bound to still lives; then the skin's model objects and adapters. The links leave their
    // parameters before the update ends: a skin that goes writes nothing into the plug-in, and the host
    // hears nothing of it.
    m_editorModel.BeginUpdate();
    DeleteSkinObjects();
    m_editorModel.Clear();
    m_editorModel.EndUpdate();
    m_editorModel.Dispose();
    ReleaseSkinFonts();
}

void CPluginEditor::SetContext(IPluginContext* context)
{
    UnbindContext();
    m_context.CopyFrom(context);
    BindContext();
    m_skinChoice.FollowGlobal();
    RefreshRecordSnapshot();
}

bool CPluginEditor::WriteState(IOutputArchive& archive) const
{
    return m_record.Write(archive);
}

bool CPluginEditor::ReadState(IInputArchive& archive)
{
    return m_record.Read(archive);
}

void CPluginEditor::ReopenSkin()
{
    Open(GetParent(), GetVisible());
}

void CPluginEditor::GiveSkinValues(const ISerializable& values)
{
    // Restoring a state marks nothing as changed.
    m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(m_gestures.GetStateListener());
    if (m_skinBuilt)
    {
        ApplySkinState(values);
    }
    m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(m_gestures.GetStateListener());
}

void CPluginEditor::TakeSkinValues(ISerializable& values)
{
    if (m_skinBuilt && IsCreated())
    {
        CaptureSkinState(values);
    }
}

SGUISize CPluginEditor::GetOpeningSize()
{
    if (IsCreated())
    {
        return GetSize();
    }
    m_record.TakeWaiting();
    const CTextString path = m_skinChoice.GetOpeningPath();
    const bool built = m_builtSize.width > 0 && m_builtSize.height > 0;
    if (built && path.Equals(m_builtPath))
    {
        return m_builtSize;
    }
    if (!path.Equals(m_declaredPath))
    {
        m_declaredPath.Assign(path);
        m_declaredSize = SGUISize{};
        ReadSkinDeclaredSize(path.GetText(), m_declaredSize);
    }
    if (m_declaredSize.width > 0 && m_declaredSize.height > 0)
    {
        return m_declaredSize;
    }
    return built ? m_builtSize : GetSize();
}

void CPluginEditor::OnModelChanged()
{
    // Any thread: the change notifier runs on the GUI thread. Without a window nobody is shown anything.
    if (GetHandle() != nullptr)
    {
        m_guiInvoker->Post(new CNotifyCommand(m_changeNotifier), true);
    }
}

void CPluginEditor::ShowAbout()
{
    const SSkinDescription& description = GetSkinDescription();
    SAboutSkinTexts skin;
    skin.name = description.name.c_str();
    skin.author = description.author.c_str();
    skin.comment = description.comment.c_str();
    skin.languageVersion = description.languageVersion.c_str();
    skin.engineVersion = description.engineVersion.c_str();
    ::ShowAbout(*this, m_context, skin, m_editorRules.about);
}
