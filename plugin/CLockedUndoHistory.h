#pragma once

#include "core/CScopedLock.h"
#include "core/ILock.h"
#include "plugin/IUndoHistory.h"

/**
 * An undo history reached from several threads (the editor's on the GUI
 * thread, a host's program and chunk calls on threads of its own): every
 * operation runs under the lock that guards the state the history writes
 * and reads. The notifiers are the history's; they run under the lock on
 * the thread of the operation. The history and the lock outlive it.
 */
class CLockedUndoHistory : public IUndoHistory
{
public:
    CLockedUndoHistory(IUndoHistory& history, ILock& lock) : m_history(history), m_lock(lock) {}

    bool CanRedo() const override
    {
        CScopedLock lock(m_lock);
        return m_history.CanRedo();
    }
    bool CanUndo() const override
    {
        CScopedLock lock(m_lock);
        return m_history.CanUndo();
    }
    bool Redo() override
    {
        CScopedLock lock(m_lock);
        return m_history.Redo();
    }
    bool Undo() override
    {
        CScopedLock lock(m_lock);
        return m_history.Undo();
    }
    void TakeSnapshot() override
    {
        CScopedLock lock(m_lock);
        m_history.TakeSnapshot();
    }
    void UpdateSnapshot() override
    {
        CScopedLock lock(m_lock);
        m_history.UpdateSnapshot();
    }
    void Clear() override
    {
        CScopedLock lock(m_lock);
        m_history.Clear();
    }
    INotifier* GetRedoNotifier() override { return m_history.GetRedoNotifier(); }
    INotifier* GetUndoNotifier() override { return m_history.GetUndoNotifier(); }

private:
    IUndoHistory& m_history;
    ILock& m_lock;
};
