#pragma once

class INotifier;

/**
 * A bounded history of snapshots of one object's state, with undo and redo.
 * GUI thread only: the history has no lock.
 */
class IUndoHistory
{
public:
    /** A snapshot follows the current one. */
    virtual bool CanRedo() const = 0;
    /** There is a snapshot before the current one. */
    virtual bool CanUndo() const = 0;
    /** Moves to the next snapshot and restores the target from it; false when there is none. */
    virtual bool Redo() = 0;
    /** Moves to the previous snapshot and restores the target from it; false when there is none. */
    virtual bool Undo() = 0;
    /** Records the target's state after the current snapshot, dropping the redo branch; nothing when
     * unchanged. */
    virtual void TakeSnapshot() = 0;
    /** Rewrites the current snapshot with the target's state (a first snapshot when the history is empty). */
    virtual void UpdateSnapshot() = 0;
    /** Forgets every snapshot. */
    virtual void Clear() = 0;
    /** Notified when redo becomes possible or impossible. */
    virtual INotifier* GetRedoNotifier() = 0;
    /** Notified when undo becomes possible or impossible. */
    virtual INotifier* GetUndoNotifier() = 0;
    virtual ~IUndoHistory() = default;
};
