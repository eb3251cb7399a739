#include "gui/editor/CPluginEditor.h"

#include "core/CFilePath.h"
#include "core/IInputArchive.h"
#include "core/IInvoker.h"
#include "core/IOutputArchive.h"
#include "core/IProductPaths.h"
#include "core/ISerializable.h"
#include "gui/draw/CGUIResources.h"
#include "gui/editor/AboutBox.h"
#include "gui/editor/CEditorMenu.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/ShellPages.h"
#include "gui/editor/detail/CRecordedWrites.h"
#include "gui/settings/SettingsLaunchers.h"
#include "gui/skin/ReportSkinParseResult.h"
#include "gui/skin/SkinDeclaredSize.h"
#include "gui/window/CGUIOpenFileDialog.h"
#include "gui/window/GUIWindowHelpers.h"
#include "params/IChangeState.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"
#include "plugin/IGlobalSettings.h"
#include "plugin/IUndoHistory.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kCouldNotLoadSkin = "Could not load skin. Please choose a valid skin file.";
constexpr const char* kGlobalSkinChooser = "Choose global skin";
constexpr const char* kPresetSkinChooser = "Choose skin for current preset";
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

bool FileExists(const char* path)
{
    struct stat status
    {
    };
    return path != nullptr && path[0] != '\0' && ::stat(path, &status) == 0;
}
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

void CPluginEditor::GetGlobalSkinPath(CTextString& path) const
{
    if (IGlobalSettings* global = m_context.GetGlobalSettings())
    {
        global->GetSkinFile(path);
    }
}

void CPluginEditor::GetFactorySkinPath(CTextString& path) const
{
    if (IGlobalSettings* global = m_context.GetGlobalSettings())
    {
        global->GetDefaultSkinFile(path);
    }
}

bool CPluginEditor::SetGlobalSkinPath(const char* path)
{
    IGlobalSettings* global = m_context.GetGlobalSettings();
    if (global == nullptr)
    {
        return true;
    }
    global->SetSkinFile(path != nullptr ? path : "");
    SFileWriteResult outcome;
    global->Save(&outcome);
    return TellGlobalPreferencesSave(outcome);
}

bool CPluginEditor::TellGlobalPreferencesSave(const SFileWriteResult& outcome)
{
    IGlobalSettings* global = m_context.GetGlobalSettings();
    const IProductPaths* paths = m_context.GetProductPaths();
    const std::string file = paths != nullptr ? paths->GetGlobalPrefsPath() : "";
    IGUIWindow* owner = IsCreated() ? static_cast<IGUIWindow*>(this) : GetParent();
    if (outcome.outcome != EFileWrite::Written)
    {
        const std::string text =
            "Could not save the global preferences: " + DescribeFileWriteFailure(outcome, file.c_str());
        return ShowMessage(owner, text.c_str(), "Error", MB_ICONERROR);
    }
    CTextString kept;
    if (global != nullptr && global->TakeKeptUnreadableFile(kept))
    {
        const std::string text = "The global preferences in '" + file +
                                 "' could not be read, so the factory settings were used. The unreadable "
                                 "file was kept as '" +
                                 kept.GetText() + "'.";
        return ShowMessage(owner, text.c_str(), "Warning", MB_ICONWARNING);
    }
    return true;
}

bool CPluginEditor::ShowMessage(IGUIWindow* owner, const char* text, const char* caption, unsigned int icon)
{
    const CLivenessWatch alive = WatchLife();
    ::MessageBoxA(owner != nullptr ? owner->GetHandle() : nullptr, text, caption, MB_OK | icon);
    return alive.IsAlive();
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
        m_builtPath.Assign(m_skinPath);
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
    const bool opened = OpenWithFallback(parent, visible);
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

bool CPluginEditor::OpenWithFallback(IGUIWindow* parent, bool visible)
{
    const CLivenessWatch alive = WatchLife();
    if (m_skinPath.GetLength() == 0 || m_useGlobalSkin)
    {
        GetGlobalSkinPath(m_skinPath);
        m_useGlobalSkin = true;
    }
    SetVisible(visible);
    bool created = CreateIn(parent);
    if (!alive.IsAlive())
    {
        return false;
    }
    if (!created)
    {
        if (!ShowMessage(parent, kCouldNotLoadSkin, "Error", MB_ICONERROR) || !parent->IsCreated())
        {
            return false;
        }
        created = ChooseSkin(parent);
        if (!alive.IsAlive() || !parent->IsCreated())
        {
            return false;
        }
    }
    if (!created && !m_useGlobalSkin)
    {
        m_useGlobalSkin = true;
        if (!ShowMessage(parent, "Loading global skin.", "Information", MB_ICONINFORMATION) ||
            !parent->IsCreated())
        {
            return false;
        }
        GetGlobalSkinPath(m_skinPath);
        created = CreateIn(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (!created &&
            !ShowMessage(parent, "Could not load global skin. Loading factory default skin instead.", "Error",
                         MB_ICONERROR))
        {
            return false;
        }
        if (!parent->IsCreated())
        {
            return false;
        }
    }
    if (!created)
    {
        CTextString global;
        GetGlobalSkinPath(global);
        GetFactorySkinPath(m_skinPath);
        m_useGlobalSkin = !global.Equals(m_skinPath);
        created = CreateIn(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (!created)
        {
            ShowMessage(parent, "Could not load factory default skin. Please reinstall the software.",
                        "Error", MB_ICONERROR);
            return false;
        }
    }
    if (m_useGlobalSkin && !SetGlobalSkinPath(m_skinPath.GetText()))
    {
        return false;
    }
    return true;
}

bool CPluginEditor::ChooseSkin(IGUIWindow* parent)
{
    return ChooseSkin(parent, m_useGlobalSkin ? kGlobalSkinChooser : kPresetSkinChooser);
}

bool CPluginEditor::ChooseSkin(IGUIWindow* parent, const char* title)
{
    const CLivenessWatch alive = WatchLife();
    while (parent != nullptr && parent->IsCreated())
    {
        CGUIOpenFileDialog dialog;
        dialog.useTitle = true;
        dialog.title.Assign(title);
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (FileExists(m_skinPath.GetText()))
        {
            dialog.SetInitialFile(m_skinPath.GetText());
        }
        char* chosen = nullptr;
        // Owned by the editor window when it exists, else by the window it is to live in.
        const bool accepted = dialog.Show(IsCreated() ? static_cast<IGUIWindow*>(this) : parent, &chosen);
        std::unique_ptr<char[]> path(chosen);
        if (!alive.IsAlive() || !accepted || !parent->IsCreated())
        {
            return false;
        }
        m_skinPath.Assign(path.get());
        SetVisible(true);
        const bool created = CreateIn(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (created)
        {
            return true;
        }
        if (!ShowMessage(parent, kCouldNotLoadSkin, "Error", MB_ICONERROR))
        {
            return false;
        }
    }
    return false;
}

bool CPluginEditor::OpenSkinFile(const char* path, IGUIWindow* parent, bool visible)
{
    m_skinPath.Assign(path);
    SetVisible(visible);
    return CreateIn(parent);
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
    const bool loaded = LoadSkin(m_skinPath.GetText());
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
    GetGlobalSkinPath(m_skinPath);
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
        m_snapshot.useGlobal = m_useGlobalSkin;
        m_snapshot.skinPath.Assign(m_skinPath);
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
        GetGlobalSkinPath(record.skinPath);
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
    const bool skinChanged = record.useGlobal != m_useGlobalSkin || !record.skinPath.Equals(m_skinPath);
    m_useGlobalSkin = record.useGlobal;
    m_skinPath.Assign(record.skinPath);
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
    CTextString path(m_skinPath);
    if (path.GetLength() == 0 || m_useGlobalSkin)
    {
        GetGlobalSkinPath(path);
    }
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
    menu.Add("Set Preset Skin...", [this] { ChoosePresetSkin(); });
    const int32_t useGlobal = menu.Add("Use Global Skin", [this] { UseGlobalSkin(); });
    menu.AddSeparator();
    AddEditEntries(menu);
    menu.Add("Preset Settings...", [this] { ShowPresetSettings(); });
    menu.AddSeparator();
    menu.Add("Global Settings...", [this] { ShowGlobalSettings(); });
    menu.AddSeparator();
    if (ManualExists(m_context))
    {
        menu.Add("User Manual", [this] { OpenManual(); });
    }
    menu.Add("Check for Updates", [this] { OpenWebsite(); });
    menu.Add("Get More Skins", [this] { OpenSkinsPage(); });
    menu.Add("About", [this] { ShowAbout(); });
    AddTrailingEntries(menu);
    menu.Check(useGlobal, m_useGlobalSkin);
    if (m_editorRules.greyGlobalSkinInUse)
    {
        menu.Enable(useGlobal, !m_useGlobalSkin);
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

void CPluginEditor::ChoosePresetSkin()
{
    IGUIWindow* parent = GetParent();
    if (parent == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = WatchLife();
    const CTextString previousPath(m_skinPath);
    const SGUIPoint position = GetPosition();
    const bool previousUseGlobal = m_useGlobalSkin;
    // What is chosen here becomes the preset's own skin, whichever skin the preset showed so far.
    const bool chosen = ChooseSkin(parent, kPresetSkinChooser);
    if (!alive.IsAlive())
    {
        return;
    }
    if (chosen)
    {
        m_useGlobalSkin = false;
    }
    else
    {
        if (m_skinPath.Equals(previousPath))
        {
            return;
        }
        const bool reopened = OpenSkinFile(previousPath.GetText(), parent, true);
        if (!alive.IsAlive())
        {
            return;
        }
        m_useGlobalSkin = previousUseGlobal;
        if (!reopened)
        {
            return;
        }
    }
    SetPosition(position);
    TakeUndoSnapshot();
}

void CPluginEditor::UseGlobalSkin()
{
    if (m_useGlobalSkin)
    {
        return;
    }
    m_useGlobalSkin = true;
    IGUIWindow* parent = GetParent();
    if (parent == nullptr)
    {
        RefreshRecordSnapshot();
        return;
    }
    const CTextString previousPath(m_skinPath);
    GetGlobalSkinPath(m_skinPath);
    if (m_skinPath.Equals(previousPath))
    {
        RefreshRecordSnapshot();
    }
    else
    {
        const CLivenessWatch alive = WatchLife();
        Open(parent, true);
        if (!alive.IsAlive())
        {
            return;
        }
        TakeUndoSnapshot();
    }
}

void CPluginEditor::ShowPresetSettings()
{
    if (m_context.GetMIDIMappings() == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = WatchLife();
    CTextString path(m_skinPath);
    bool useGlobal = m_useGlobalSkin;
    const bool accepted = ::ShowPresetSettings(*this, m_context, path, useGlobal, m_editorRules.editFocus);
    if (!alive.IsAlive() || !accepted)
    {
        return;
    }
    m_useGlobalSkin = useGlobal;
    if (!path.Equals(m_skinPath) && IsCreated())
    {
        m_skinPath.Assign(path);
        Open(GetParent(), true);
        if (!alive.IsAlive())
        {
            return;
        }
    }
    TakeUndoSnapshot();
}

void CPluginEditor::ShowGlobalSettings()
{
    if (m_context.GetGlobalSettings() == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = WatchLife();
    CTextString globalSkin;
    SFileWriteResult saved;
    const bool accepted = ::ShowGlobalSettings(*this, m_context, globalSkin, m_editorRules.editFocus, &saved);
    if (!alive.IsAlive() || !accepted || !TellGlobalPreferencesSave(saved))
    {
        return;
    }
    if (m_useGlobalSkin && !globalSkin.Equals(m_skinPath) && IsCreated())
    {
        m_skinPath.Assign(globalSkin);
        Open(GetParent(), true);
        if (!alive.IsAlive())
        {
            return;
        }
        TakeUndoSnapshot();
    }
}
