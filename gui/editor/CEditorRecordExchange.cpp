#include "gui/editor/CEditorRecordExchange.h"

#include "core/CFilePath.h"
#include "core/CLiveness.h"
#include "core/GUIThreadCheck.h"
#include "core/IInputArchive.h"
#include "core/IInvoker.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "gui/editor/CSkinChoice.h"
#include "gui/editor/detail/CRecordedWrites.h"

#include <utility>

CEditorRecordExchange::CEditorRecordExchange(IEditorRecordOwner& owner, CSkinChoice& choice,
                                             KeptValuesFactory newKeptValues, IInvoker* invoker,
                                             const CLiveness& life)
    : m_owner(owner), m_choice(choice), m_newKeptValues(newKeptValues), m_invoker(invoker), m_life(life),
      m_dataFolder(CFilePath::GetModuleDataFolder()), m_kept(newKeptValues())
{
}

CEditorRecordExchange::~CEditorRecordExchange()
{
    m_invoker->Revoke(&m_applyCommand);
    m_invoker->Revoke(&m_refreshCommand);
}

bool CEditorRecordExchange::OnGUIThread() const
{
    const std::thread::id gui = m_guiThread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

std::shared_ptr<const CRecordedWrites>
CEditorRecordExchange::RecordKeptValues(const ISerializable& values) const
{
    auto recorded = std::make_shared<CRecordedWrites>();
    m_owner.WriteRecordState(*recorded, values);
    return recorded;
}

bool CEditorRecordExchange::HasWaiting() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_waiting != nullptr;
}

void CEditorRecordExchange::Refresh()
{
    GUI_THREAD_ONLY();
    if (HasWaiting())
    {
        // The snapshot already stands for the record that waits.
        return;
    }
    if (!m_applyPending)
    {
        m_owner.TakeSkinValues(*m_kept);
    }
    std::shared_ptr<const CRecordedWrites> kept = RecordKeptValues(*m_kept);
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_waiting == nullptr)
    {
        m_snapshot.useGlobal = m_choice.UsesGlobal();
        m_snapshot.skinPath.Assign(m_choice.GetPath());
        m_snapshot.kept = std::move(kept);
    }
}

void CEditorRecordExchange::RefreshPosted()
{
    m_refreshPosted = false;
    Refresh();
}

void CEditorRecordExchange::OnKeptValuesChanged()
{
    if (!m_refreshPosted.exchange(true))
    {
        m_invoker->Post(&m_refreshCommand, false);
    }
}

bool CEditorRecordExchange::Write(IOutputArchive& archive) const
{
    if (OnGUIThread())
    {
        const_cast<CEditorRecordExchange*>(this)->Refresh();
    }
    SSnapshot snapshot;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        snapshot.useGlobal = m_snapshot.useGlobal;
        snapshot.skinPath.Assign(m_snapshot.skinPath);
        snapshot.kept = m_snapshot.kept;
    }
    bool result = archive.WriteInt("version", m_owner.GetRecordVersion());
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

SEditorRecord CEditorRecordExchange::Parse(IInputArchive& archive, bool& result) const
{
    SEditorRecord record;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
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
        m_choice.GetGlobalSkinPath(record.skinPath);
    }
    record.kept = m_newKeptValues();
    if (!m_owner.ReadRecordState(archive, version, *record.kept))
    {
        record.kept.reset();
    }
    return record;
}

bool CEditorRecordExchange::Read(IInputArchive& archive)
{
    bool result = false;
    SEditorRecord record = Parse(archive, result);
    if (OnGUIThread() && !m_applying && !m_owner.HasSkinWindow())
    {
        // No skin to follow it: the record is the editor's at once, and an older one another thread left is
        // superseded.
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_waiting.reset();
        }
        Take(std::move(record));
        Refresh();
        return result;
    }
    // The skin follows from the GUI thread's queue, outside this call (and its thread): what it runs may end
    // with the plug-in closed.
    std::shared_ptr<const CRecordedWrites> kept =
        record.kept != nullptr ? RecordKeptValues(*record.kept) : nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_snapshot.useGlobal = record.useGlobal;
        m_snapshot.skinPath.Assign(record.skinPath);
        if (kept != nullptr)
        {
            m_snapshot.kept = std::move(kept);
        }
        m_waiting = std::make_unique<SEditorRecord>(std::move(record));
    }
    PostApply();
    return result;
}

void CEditorRecordExchange::Take(SEditorRecord record)
{
    const bool skinChanged = m_choice.Take(record.useGlobal, record.skinPath);
    if (record.kept != nullptr)
    {
        m_kept = std::move(record.kept);
    }
    if (m_owner.HasSkinWindow())
    {
        m_reloadPending = m_reloadPending || skinChanged;
        m_applyPending = true;
        // A run under way takes it in its loop.
        if (!m_applying)
        {
            PostApply();
        }
    }
}

void CEditorRecordExchange::TakeWaiting()
{
    GUI_THREAD_ONLY();
    std::unique_ptr<SEditorRecord> waiting;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        waiting = std::move(m_waiting);
    }
    if (waiting != nullptr)
    {
        Take(std::move(*waiting));
    }
}

void CEditorRecordExchange::PostApply()
{
    if (!m_applyPosted.exchange(true))
    {
        m_invoker->Post(&m_applyCommand, false);
    }
}

void CEditorRecordExchange::Apply()
{
    GUI_THREAD_ONLY();
    // The record it finds is taken: one that comes from now on is posted again.
    m_applyPosted = false;
    // A record that comes while the fall-back chain of an earlier one shows its boxes is taken by that run,
    // once its chain is over.
    if (m_applying)
    {
        return;
    }
    const CLivenessWatch alive = m_life.Watch();
    m_applying = true;
    TakeWaiting();
    while (m_applyPending && m_owner.HasSkinWindow())
    {
        if (m_reloadPending)
        {
            m_reloadPending = false;
            m_owner.ReopenSkin();
            if (!alive.IsAlive())
            {
                return;
            }
        }
        else
        {
            m_owner.GiveSkinValues(*m_kept);
            m_applyPending = false;
        }
        TakeWaiting();
    }
    // Without a window the next build gives the skin the values.
    m_applyPending = false;
    m_reloadPending = false;
    m_applying = false;
    Refresh();
}

void CEditorRecordExchange::OnWindowCreating()
{
    m_guiThread = std::this_thread::get_id();
}

void CEditorRecordExchange::OnSkinBuilding()
{
    GUI_THREAD_ONLY();
    // What was posted to the window that went is gone with it.
    m_applyPosted = false;
    m_refreshPosted = false;
}

void CEditorRecordExchange::OnWindowCreated()
{
    GUI_THREAD_ONLY();
    // A record another thread left while the windows changed: its post went with the window it was made for.
    if (HasWaiting())
    {
        m_applyPosted = true;
        m_invoker->Post(&m_applyCommand, false);
    }
}

void CEditorRecordExchange::OnWindowDestroying()
{
    GUI_THREAD_ONLY();
    // Only a skin that was built holds values worth keeping: a failed build would overwrite them with
    // whatever part of it got registered, and a skin that has not been given a record's values yet would
    // overwrite those.
    if (!m_applyPending)
    {
        m_owner.TakeSkinValues(*m_kept);
    }
}
