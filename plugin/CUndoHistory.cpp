/*
 * Keeps snapshots of the target's state in a list, with m_current marking the one that undo and
 * redo step from. TakeSnapshot appends after m_current and discards what could be redone; Undo and
 * Redo move m_current and have the target read the snapshot there. They sample CanUndo and CanRedo
 * before moving, so a notifier fires on a change of the answer and not on every step.
 */
#include "plugin/CUndoHistory.h"

#include "core/CMemoryArchive.h"
#include "core/ISerializable.h"

#include <iterator>

CUndoHistory::CUndoHistory(ISerializable* target, int32_t limit)
    : m_current(m_snapshots.end()), m_target(target), m_limit(limit)
{
}

CUndoHistory::~CUndoHistory()
{
    ReleaseAll();
}

bool CUndoHistory::CanRedo() const
{
    return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

bool CUndoHistory::CanUndo() const
{
    // The oldest snapshot is the starting state, so a single entry leaves nothing to go back to.
    return m_current != m_snapshots.end() && m_current != m_snapshots.begin();
}

bool CUndoHistory::Undo()
{
    if (!CanUndo())
    {
        return false;
    }
    // With A, B, C and m_current at C, the first undo reaches B and triggers only the redo
    // notifier; the second reaches A and triggers only the undo notifier.
    const bool couldRedo = CanRedo();
    --m_current;
    m_target->Read(**m_current);
    if (!CanUndo())
    {
        m_undoNotifier.Trigger();
    }
    if (!couldRedo)
    {
        m_redoNotifier.Trigger();
    }
    return true;
}

bool CUndoHistory::Redo()
{
    if (!CanRedo())
    {
        return false;
    }
    const bool couldUndo = CanUndo();
    ++m_current;
    m_target->Read(**m_current);
    if (!CanRedo())
    {
        m_redoNotifier.Trigger();
    }
    if (!couldUndo)
    {
        m_undoNotifier.Trigger();
    }
    return true;
}

void CUndoHistory::TakeSnapshot()
{
    if (m_target == nullptr)
    {
        return;
    }
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();

    CMemoryArchive* reference = m_current != m_snapshots.end() ? *m_current : nullptr;
    CMemoryArchive* snapshot = new CMemoryArchive(reference);
    m_target->Write(*snapshot);
    // Returning before the later snapshots are erased lets a snapshot without changes keep the
    // redo steps.
    if (snapshot->IsUnchanged())
    {
        delete snapshot;
        return;
    }

    if (m_current != m_snapshots.end())
    {
        for (auto it = std::next(m_current); it != m_snapshots.end(); it = m_snapshots.erase(it))
        {
            delete *it;
            --m_count;
        }
    }
    m_snapshots.push_back(snapshot);
    m_current = std::prev(m_snapshots.end());
    ++m_count;

    // With a limit of 2, taking C after A and B raises the count to 3, so A is dropped and B
    // becomes the oldest.
    while (m_limit >= 0 && m_count > m_limit && m_snapshots.begin() != m_current)
    {
        DropOldest();
    }

    if (!couldUndo && CanUndo())
    {
        m_undoNotifier.Trigger();
    }
    if (couldRedo)
    {
        m_redoNotifier.Trigger();
    }
}

void CUndoHistory::DropOldest()
{
    // The snapshot after the oldest was written against it; see m_droppedReference.
    delete m_droppedReference;
    m_droppedReference = m_snapshots.front();
    m_snapshots.pop_front();
    --m_count;
}

void CUndoHistory::UpdateSnapshot()
{
    if (m_target == nullptr)
    {
        return;
    }
    if (m_current == m_snapshots.end())
    {
        TakeSnapshot();
        return;
    }
    CMemoryArchive* snapshot = *m_current;
    // The current archive is rewritten in place, so m_current and the count stay and no undo step
    // is added.
    snapshot->Clear();
    m_target->Write(*snapshot);
}

void CUndoHistory::Clear()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    ReleaseAll();
    if (couldRedo)
    {
        m_redoNotifier.Trigger();
    }
    if (couldUndo)
    {
        m_undoNotifier.Trigger();
    }
}

void CUndoHistory::ReleaseAll()
{
    // Newest first: every snapshot goes before the one it was written against.
    while (!m_snapshots.empty())
    {
        delete m_snapshots.back();
        m_snapshots.pop_back();
    }
    delete m_droppedReference;
    m_droppedReference = nullptr;
    // The end iterator stands for no current snapshot; the old one pointed at a node that is now
    // gone.
    m_current = m_snapshots.end();
    m_count = 0;
}
