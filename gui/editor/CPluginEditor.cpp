#include "gui/editor/CPluginEditor.h"

#include "core/CFilePath.h"
#include "core/IInputArchive.h"
#include "core/IInvoker.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "gui/draw/CGUIResources.h"
#include "gui/editor/AboutBox.h"
#include "gui/editor/CEditorMenu.h"
#include "gui/editor/EditorMessages.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/ShellPages.h"
#include "gui/editor/detail/CRecordedWrites.h"
#include "gui/skin/ReportSkinParseResult.h"
#include "gui/skin/SkinDeclaredSize.h"
#include "gui/window/GUIWindowHelpers.h"
#include "params/IChangeState.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"
#include "plugin/IUndoHistory.h"

#include <algorithm>
#include <string>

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
    : m_guiInvoker(GetInvoker()), m_editorModel(&m_timer, m_guiInvoker), m_newKeptValues(newKeptValues),
      m_editorRules(rules), m_keptValues(newKeptValues()),
      m_mouseHandler(*this, CGUIMessageWindow::GetMouseHandler())
{
    m_dataFolder = CFilePath::GetModuleDataFolder();
    // The skin's background edits nothing: a click on it (or through a widget that lets the mouse pass)
    // leaves the keyboard focus with the control that has it.
    SetFocusOnClick(false);
}

CPluginEditor::~CPluginEditor()
{
    // The generation's destructor destroyed the native window (its destroy handling is virtual); what is left
    // of the skin goes here.
    m_alive.End();
    m_guiInvoker->Revoke(&m_menuCommand);
    m_guiInvoker->Revoke(&m_applyCommand);
    m_guiInvoker->Revoke(&m_refreshCommand);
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
    return CreateIn(parent);
}

bool CPluginEditor::CreateIn(IGUIWindow* parent)
{
    if (parent == nullptr || !parent->IsCreated())
    {
        return false;
    }
    const CLivenessWatch alive = WatchLife();
    m_guiThread = std::this_thread::get_id();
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
    // A record another thread left while the windows changed: its post went with the window it was made for.
    if (HasPendingRecord())
    {
        m_guiInvoker->Post(&m_applyCommand, false);
    }
    return ok;
}

bool CPluginEditor::Open(IGUIWindow* parent, bool visible)
{
    if (parent == nullptr || !parent->IsCreated())
    {
        return false;
    }
    const CLivenessWatch alive = WatchLife();
    TakePendingRecord();
    const bool opened = m_skinChoice.OpenWithFallback(parent, visible);
    if (!alive.IsAlive())
    {
        return false;
    }
    if (opened)
    {
        // The skin built is the one the record names, with its kept values.
        m_reloadPending = false;
    }
    RefreshRecordSnapshot();
    return opened;
}

bool CPluginEditor::BuildSkin(CGUICreateEvent& event)
{
    NoteHostLayering();
    // A refresh posted to the window that went is gone with it.
    m_refreshPosted = false;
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
        ApplySkinState(*m_keptValues);
        m_applyPending = false;
        SubscribeToEditorModel();
        m_skinBuilt = true;
    }
    // The log is reported (and cleared) by CreateIn once the window procedure has returned.
    return ok;
}

void CPluginEditor::OnDestroy(CGUIMessage& message)
{
    // Only a skin that was built holds values worth keeping: a failed build would overwrite them with
    // whatever part of it got registered, and a skin that has not been given a record's values yet would
    // overwrite those.
    if (IsCreated() && m_skinBuilt && !m_applyPending)
    {
        CaptureSkinState(*m_keptValues);
    }
    RestoreHostLayering();
    CGUIMessageWindow::GetWindowHandler()->OnDestroy(message);
    UnloadSkin();
    RefreshRecordSnapshot();
    // A closed editor holds no decoded pictures: the cache lets go of what no other editor still shows.
    DeleteBackground();
    CGUIResources::GetInstance().Purge(false);
}

void CPluginEditor::SubscribeToEditorModel()
{
    m_editorModel.GetRegisteredObjectsChangeNotifier()->AddListener(&m_modelChangeCallback);
    m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(m_gestures.GetStateListener());
    m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(&m_keptValuesCallback);
}

void CPluginEditor::UnsubscribeFromEditorModel()
{
    m_editorModel.GetRegisteredObjectsChangeNotifier()->RemoveListener(&m_modelChangeCallback);
    m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(m_gestures.GetStateListener());
    m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(&m_keptValuesCallback);
}

void CPluginEditor::UnloadSkin()
{
    UnsubscribeFromEditorModel();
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

bool CPluginEditor::OnEditorThread() const
{
    const std::thread::id gui = m_guiThread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

std::shared_ptr<const CRecordedWrites> CPluginEditor::RecordKeptValues(const ISerializable& values) const
{
    auto recorded = std::make_shared<CRecordedWrites>();
    WriteRecordState(*recorded, values);
    return recorded;
}

bool CPluginEditor::HasPendingRecord() const
{
    const std::lock_guard<std::mutex> lock(m_recordLock);
    return m_pendingRecord != nullptr;
}

void CPluginEditor::RefreshRecordSnapshot()
{
    if (HasPendingRecord())
    {
        // The snapshot already stands for the record that waits.
        return;
    }
    if (m_skinBuilt && IsCreated() && !m_applyPending)
    {
        CaptureSkinState(*m_keptValues);
    }
    std::shared_ptr<const CRecordedWrites> kept = RecordKeptValues(*m_keptValues);
    const std::lock_guard<std::mutex> lock(m_recordLock);
    if (m_pendingRecord == nullptr)
    {
        m_snapshot.useGlobal = m_skinChoice.UsesGlobal();
        m_snapshot.skinPath.Assign(m_skinChoice.GetPath());
        m_snapshot.kept = std::move(kept);
    }
}

void CPluginEditor::RefreshPostedSnapshot()
{
    m_refreshPosted = false;
    RefreshRecordSnapshot();
}

void CPluginEditor::OnKeptValuesChanged()
{
    if (!m_refreshPosted.exchange(true))
    {
        m_guiInvoker->Post(&m_refreshCommand, false);
    }
}

bool CPluginEditor::WriteState(IOutputArchive& archive) const
{
    if (OnEditorThread())
    {
        const_cast<CPluginEditor*>(this)->RefreshRecordSnapshot();
    }
    SRecordSnapshot snapshot;
    {
        const std::lock_guard<std::mutex> lock(m_recordLock);
        snapshot.useGlobal = m_snapshot.useGlobal;
        snapshot.skinPath.Assign(m_snapshot.skinPath);
        snapshot.kept = m_snapshot.kept;
    }
    bool result = archive.WriteInt("version", GetRecordVersion());
    result = archive.WriteBool("useDefault", snapshot.useGlobal) && result;
    if (!snapshot.useGlobal)
    {
        CFilePath::MakeRelative(snapshot.skinPath, m_dataFolder.GetText());
        result = archive.WriteString("skinFile", snapshot.skinPath.GetText()) && result;
    }
    if (snapshot.kept == nullptr)
    {
        // Read on another thread before the editor made a record of its own: the values of no skin.
        snapshot.kept = RecordKeptValues(*m_newKeptValues());
    }
    return snapshot.kept->Write(archive) && result;
}

CPluginEditor::SRecord CPluginEditor::ParseRecord(IInputArchive& archive, bool& result) const
{
    SRecord record;
    {
        const std::lock_guard<std::mutex> lock(m_recordLock);
        record.useGlobal = m_snapshot.useGlobal;
        record.skinPath.Assign(m_snapshot.skinPath);
    }
    int32_t version = 0;
    bool useGlobal = record.useGlobal;
    const bool versionRead = archive.ReadInt("version", version);
    const bool flagRead = archive.ReadBool("useDefault", useGlobal);
    result = versionRead && flagRead;
    if (flagRead)
    {
        record.useGlobal = useGlobal;
    }
    if (result && !record.useGlobal)
    {
        char* text = nullptr;
        const bool pathRead = archive.ReadString("skinFile", text);
        std::unique_ptr<char[]> owned(text);
        result = pathRead && result;
        if (pathRead)
        {
            CTextString path(owned.get() != nullptr ? owned.get() : "");
            CFilePath::MakeAbsolute(path, m_dataFolder.GetText());
            record.skinPath.Assign(path);
        }
    }
    if (record.useGlobal)
    {
        m_skinChoice.GetGlobalSkinPath(record.skinPath);
    }
    record.kept = m_newKeptValues();
    if (!ReadRecordState(archive, version, *record.kept))
    {
        record.kept.reset();
    }
    return record;
}

bool CPluginEditor::ReadState(IInputArchive& archive)
{
    bool result = false;
    SRecord record = ParseRecord(archive, result);
    if (OnEditorThread() && !m_applying && !IsCreated())
    {
        // No skin to follow it: the record is the editor's at once, and an older one another thread left is
        // superseded.
        {
            const std::lock_guard<std::mutex> lock(m_recordLock);
            m_pendingRecord.reset();
        }
        TakeRecord(std::move(record));
        RefreshRecordSnapshot();
        return result;
    }
    // The skin follows from the GUI thread's queue, outside this call (and its thread): what it runs may end
    // with the plug-in closed.
    std::shared_ptr<const CRecordedWrites> kept =
        record.kept != nullptr ? RecordKeptValues(*record.kept) : nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_recordLock);
        m_snapshot.useGlobal = record.useGlobal;
        m_snapshot.skinPath.Assign(record.skinPath);
        if (kept != nullptr)
        {
            m_snapshot.kept = std::move(kept);
        }
        m_pendingRecord = std::make_unique<SRecord>(std::move(record));
    }
    m_guiInvoker->Post(&m_applyCommand, false);
    return result;
}

void CPluginEditor::TakeRecord(SRecord record)
{
    const bool skinChanged = m_skinChoice.Take(record.useGlobal, record.skinPath);
    if (record.kept != nullptr)
    {
        m_keptValues = std::move(record.kept);
    }
    if (IsCreated())
    {
        m_reloadPending = m_reloadPending || skinChanged;
        m_applyPending = true;
        m_guiInvoker->Post(&m_applyCommand, false);
    }
}

bool CPluginEditor::TakePendingRecord()
{
    std::unique_ptr<SRecord> pending;
    {
        const std::lock_guard<std::mutex> lock(m_recordLock);
        pending = std::move(m_pendingRecord);
    }
    if (pending == nullptr)
    {
        return false;
    }
    TakeRecord(std::move(*pending));
    return true;
}

void CPluginEditor::ApplyRecord()
{
    // A record that comes while the fall-back chain of an earlier one shows its boxes is taken by that run,
    // once its chain is over.
    if (m_applying)
    {
        return;
    }
    const CLivenessWatch alive = WatchLife();
    m_applying = true;
    TakePendingRecord();
    while (m_applyPending && IsCreated())
    {
        if (m_reloadPending)
        {
            m_reloadPending = false;
            Open(GetParent(), GetVisible());
            if (!alive.IsAlive())
            {
                return;
            }
        }
        else
        {
            // Restoring a state marks nothing as changed.
            m_editorModel.GetObservedObjectsChangeNotifier()->RemoveListener(m_gestures.GetStateListener());
            if (m_skinBuilt)
            {
                ApplySkinState(*m_keptValues);
            }
            m_editorModel.GetObservedObjectsChangeNotifier()->AddListener(m_gestures.GetStateListener());
            m_applyPending = false;
        }
        TakePendingRecord();
    }
    // Without a window the next build gives the skin the values.
    m_applyPending = false;
    m_reloadPending = false;
    m_applying = false;
    RefreshRecordSnapshot();
}

SGUISize CPluginEditor::GetOpeningSize()
{
    if (IsCreated())
    {
        return GetSize();
    }
    TakePendingRecord();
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

void CPluginEditor::PostContextMenu()
{
    // Deferred to the invoker: the menu's commands may rebuild or delete this window, whose message dispatch
    // is still on the stack here.
    m_guiInvoker->Post(&m_menuCommand, false);
}

void CPluginEditor::ShowContextMenu()
{
    if (!IsCreated())
    {
        return;
    }
    CEditorMenu menu;
    menu.Add("Set Preset Skin...", [this] { m_skinChoice.ChoosePresetSkin(); });
    const int32_t useGlobal = menu.Add("Use Global Skin", [this] { m_skinChoice.UseGlobalSkin(); });
    menu.AddSeparator();
    AddEditEntries(menu);
    menu.Add("Preset Settings...", [this] { m_skinChoice.ShowPresetSettings(); });
    menu.AddSeparator();
    menu.Add("Global Settings...", [this] { m_skinChoice.ShowGlobalSettings(); });
    menu.AddSeparator();
    if (ManualExists(m_context))
    {
        menu.Add("User Manual", [this] { OpenManual(); });
    }
    menu.Add("Check for Updates", [this] { OpenWebsite(); });
    menu.Add("Get More Skins", [this] { OpenSkinsPage(); });
    menu.Add("About", [this] { ShowAbout(); });
    AddTrailingEntries(menu);
    menu.Check(useGlobal, m_skinChoice.UsesGlobal());
    if (m_editorRules.greyGlobalSkinInUse)
    {
        menu.Enable(useGlobal, !m_skinChoice.UsesGlobal());
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The chosen command runs inside Show; the editor may be gone when it returns, so nothing of it is
    // touched afterwards.
    menu.GetMenu().Show(this, cursor.x, cursor.y);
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

void CPluginEditor::OpenManual()
{
    TellWhenNotOpened(::OpenManual(m_context), "file");
}

void CPluginEditor::OpenWebsite()
{
    TellWhenNotOpened(::OpenWebsite(m_context), "address");
}

void CPluginEditor::OpenSkinsPage()
{
    TellWhenNotOpened(::OpenSkinsPage(m_context), "address");
}

void CPluginEditor::TellWhenNotOpened(const SShellOpen& opened, const char* kind)
{
    if (opened.outcome != EShellOpen::NotStarted)
    {
        return;
    }
    const std::string text = std::string("No application could be started to open it: the desktop's opener, "
                                         "xdg-open (of the xdg-utils package), may not be installed.\n\n"
                                         "Open this ") +
                             kind + " by hand:\n" + opened.target;
    ShowMessage(IsCreated() ? static_cast<IGUIWindow*>(this) : GetParent(), text.c_str(), "Could not open",
                MB_ICONEXCLAMATION);
}

void CPluginEditor::LoadPreset()
{
    ::LoadPreset(*this, m_context);
}

void CPluginEditor::SavePreset()
{
    ::SavePreset(*this, m_context);
}
