#pragma once

#include "core/CTextString.h"
#include "core/TMemberCallback.h"
#include "core/TMethodCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CLiveness;
class CRecordedWrites;
class CSkinChoice;
class IInputArchive;
class IInvoker;
class IListener;
class IOutputArchive;
class ISerializable;

/** A record read: the skin it names and the values it keeps (none when it held none). */
struct SEditorRecord
{
    bool useGlobal = true;
    CTextString skinPath;
    std::unique_ptr<ISerializable> kept;
};

/** What the record exchange asks of the editor whose record it carries. */
class IEditorRecordOwner
{
public:
    /** The record's version. Any thread. */
    virtual int32_t GetRecordVersion() const = 0;
    /** Writes the kept `values` as the record's values after "skinFile". Any thread. */
    virtual bool WriteRecordState(IOutputArchive& archive, const ISerializable& values) const = 0;
    /**
     * Reads the kept values of a record of this version into `values` (an empty object); false when the
     * record holds none, so that the values kept so far stay. Any thread.
     */
    virtual bool ReadRecordState(IInputArchive& archive, int32_t version, ISerializable& values) const = 0;
    /** GUI thread: whether the editor window exists (a record then reaches its skin later). */
    virtual bool HasSkinWindow() = 0;
    /** GUI thread: opens the chosen skin in place, with its fall-back chain; may end with the editor deleted.
     */
    virtual void ReopenSkin() = 0;
    /** GUI thread: gives the skin that stands the kept `values`; restoring them marks nothing as changed. */
    virtual void GiveSkinValues(const ISerializable& values) = 0;
    /** GUI thread: takes the values of the skin that stands into `values`, when a skin was built. */
    virtual void TakeSkinValues(ISerializable& values) = 0;

protected:
    ~IEditorRecordOwner() = default;
};

/**
 * The editor record ("version", "useDefault", "skinFile", the generation's
 * values) between the host's calls, on any thread, and the editor on its
 * GUI thread. It holds the values the editor keeps of its skin; the skin the
 * record names is the skin choice's.
 *
 * Read parses a record on the calling thread. On the GUI thread, with no
 * window and no record being applied, the record is the editor's at once;
 * otherwise it waits, and one command is posted to the GUI thread's queue
 * while none is queued: that command takes the record, reloads a skin that
 * changed (with its fall-back chain, outside the host's call) and gives the
 * skin the kept values. Write writes a snapshot: the editor's own record as
 * the GUI thread last made it, or the record that waits; on the GUI thread
 * the snapshot is made afresh first. Nothing of a host's call on another
 * thread touches a window.
 *
 * A window that goes takes what was posted to it along: the editor tells
 * the exchange when its window is built again, and a record that waits is
 * posted anew.
 */
class CEditorRecordExchange
{
public:
    /** Makes an empty object of the values a generation keeps of a skin; any thread. */
    typedef std::unique_ptr<ISerializable> (*KeptValuesFactory)();

    /** For `owner`, whose `choice` names the skin, `life` tells whether it exists, `invoker` is its queue. */
    CEditorRecordExchange(IEditorRecordOwner& owner, CSkinChoice& choice, KeptValuesFactory newKeptValues,
                          IInvoker* invoker, const CLiveness& life);
    CEditorRecordExchange(const CEditorRecordExchange&) = delete;
    CEditorRecordExchange& operator=(const CEditorRecordExchange&) = delete;
    /** GUI thread: withdraws what it posted. */
    ~CEditorRecordExchange();

    /** Any thread: reads a record; false when "version" or "useDefault" (or a "skinFile" due) was missing. */
    bool Read(IInputArchive& archive);
    /** Any thread: writes the snapshot (made afresh first on the GUI thread). */
    bool Write(IOutputArchive& archive) const;
    /** Any thread: hears that the kept values changed; the snapshot follows from the GUI thread's queue. */
    IListener* GetKeptValuesListener() { return &m_keptValuesCallback; }

    // GUI thread.
    /** The values kept of the skin: the last taken, or the last read. */
    const ISerializable& GetKeptValues() const { return *m_kept; }
    /** Takes the record another thread left, if any: its skin and values become the editor's. */
    void TakeWaiting();
    /** Makes the snapshot from the editor's own record (nothing while a record waits). */
    void Refresh();
    /** The editor window is being created on the calling thread, which is the GUI thread from now on. */
    void OnWindowCreating();
    /** A skin is being built into a new window: what was posted to the window that went is gone. */
    void OnSkinBuilding();
    /** The skin just built has the kept values. */
    void OnSkinGiven() { m_applyPending = false; }
    /** An open ended with the skin the record names. */
    void OnSkinOpened() { m_reloadPending = false; }
    /** The window's creation is over: a record that waits is posted again. */
    void OnWindowCreated();
    /** The window goes: its skin's values are kept, unless it was never given the record's. */
    void OnWindowDestroying();

private:
    /** The record as host calls on any thread read it. */
    struct SSnapshot
    {
        bool useGlobal = true;
        CTextString skinPath;
        /** WriteRecordState of the kept values, as written then. */
        std::shared_ptr<const CRecordedWrites> kept;
    };

    /** Any thread: the record in `archive`, over the snapshot; `result` as Read answers. */
    SEditorRecord Parse(IInputArchive& archive, bool& result) const;
    /** The record's skin and values become the editor's; a window that exists follows later. */
    void Take(SEditorRecord record);
    bool HasWaiting() const;
    /** Posts the apply step, unless one is queued already; any thread. */
    void PostApply();
    /** From the queue: loads the skin a record named and gives the skin its kept values. */
    void Apply();
    void RefreshPosted();
    /** Any thread. */
    void OnKeptValuesChanged();
    std::shared_ptr<const CRecordedWrites> RecordKeptValues(const ISerializable& values) const;
    /** The calling thread is the GUI thread (any thread before the first window). */
    bool OnGUIThread() const;

    IEditorRecordOwner& m_owner;
    CSkinChoice& m_choice;
    const KeptValuesFactory m_newKeptValues;
    IInvoker* const m_invoker;
    const CLiveness& m_life;
    /** The folder skin paths in records are relative to. */
    CTextString m_dataFolder;
    /** GUI thread. */
    std::unique_ptr<ISerializable> m_kept;
    /** The thread that created the window last; none before. */
    std::atomic<std::thread::id> m_guiThread{};
    /** Guards the snapshot and the record that waits to be taken. */
    mutable std::mutex m_lock;
    SSnapshot m_snapshot;
    std::unique_ptr<SEditorRecord> m_waiting;
    // GUI thread: a record was taken whose values (and skin) the built skin does not have yet.
    bool m_applyPending = false;
    bool m_reloadPending = false;
    bool m_applying = false;
    /** An apply step is queued and has not begun to run. */
    std::atomic<bool> m_applyPosted{false};
    std::atomic<bool> m_refreshPosted{false};
    TMethodCommand<CEditorRecordExchange> m_applyCommand{this, &CEditorRecordExchange::Apply};
    TMethodCommand<CEditorRecordExchange> m_refreshCommand{this, &CEditorRecordExchange::RefreshPosted};
    TMemberCallback<CEditorRecordExchange> m_keptValuesCallback{this,
                                                                &CEditorRecordExchange::OnKeptValuesChanged};
};
