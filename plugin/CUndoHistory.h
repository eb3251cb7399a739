#pragma once

#include "core/CListenerList.h"
#include "plugin/IUndoHistory.h"

#include <cstdint>
#include <list>

class CMemoryArchive;
class ISerializable;

/**
 * The undo history over an object's state (see IUndoHistory). Each snapshot
 * is a CMemoryArchive written with the current snapshot as reference, so
 * successive snapshots share their unchanged values and a snapshot that
 * changes nothing is dropped.
 *
 * The target (not owned) writes its state into a snapshot and reads it back
 * on undo and redo; its reader sees the keys of one whole snapshot. The
 * target must outlive the history's last call.
 */
class CUndoHistory : public IUndoHistory
{
public:
    static constexpr int32_t kNoLimit = -1;

    /** An empty history; a null target makes every operation do nothing. */
    explicit CUndoHistory(ISerializable* target, int32_t limit = kNoLimit);
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;
    ~CUndoHistory() override;

    bool CanRedo() const override;
    bool CanUndo() const override;
    bool Redo() override;
    bool Undo() override;
    void TakeSnapshot() override;
    void UpdateSnapshot() override;
    void Clear() override;
    INotifier* GetRedoNotifier() override { return &m_redoNotifier; }
    INotifier* GetUndoNotifier() override { return &m_undoNotifier; }

    /**
     * The most snapshots kept (the oldest go first); kNoLimit, or any negative
     * number, keeps all. The current snapshot is never dropped, so a limit
     * of 0 keeps one. A lower limit takes effect at the next snapshot.
     */
    void SetLimit(int32_t limit) { m_limit = limit; }
    int32_t GetLimit() const { return m_limit; }
    int32_t GetCount() const { return m_count; }

private:
    using SnapshotList = std::list<CMemoryArchive*>;

    void DropOldest();
    void ReleaseAll();

    SnapshotList m_snapshots;
    SnapshotList::iterator m_current;
    ISerializable* m_target;
    CListenerList m_undoNotifier;
    CListenerList m_redoNotifier;
    int32_t m_count = 0;
    int32_t m_limit;
    /**
     * The last snapshot dropped for the limit. The memory archive keeps its
     * reference for later writes, and the new oldest snapshot may be written
     * again (UpdateSnapshot), so the dropped one stays alive until the
     * snapshot after it goes too. It is never read.
     */
    CMemoryArchive* m_droppedReference = nullptr;
};
