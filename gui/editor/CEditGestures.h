#pragma once

#include "core/IListener.h"
#include "core/TMemberCallback.h"

#include <atomic>
#include <cstdint>

class IChangeState;

/**
 * Follows the edit gestures of a skin's controls (a drag, from its begin to
 * its end) and what the skin's values report meanwhile: each gesture that
 * changed something, however many values, is told once when it ends, so
 * that it becomes one undo step. Nested gestures count as the outer one.
 * GUI thread, except the state listener.
 */
class CEditGestures
{
public:
    /** `changingGestureEnded` hears of each gesture that changed something, as it ends. */
    explicit CEditGestures(IListener& changingGestureEnded) : m_changingGestureEnded(changingGestureEnded) {}
    CEditGestures(const CEditGestures&) = delete;
    CEditGestures& operator=(const CEditGestures&) = delete;

    /** Follows the control's gestures (its begin and end notifiers); nothing for null. */
    void Attach(IChangeState* control);
    /**
     * The listener of what the skin edits (the plug-in's inputs, the models, the editor model's own
     * objects): a value changed. Any thread: the model side reports on its own.
     */
    IListener* GetStateListener() { return &m_stateChangedCallback; }
    /** The skin went, and with it every gesture under way. */
    void Reset() { m_editCount = 0; }

private:
    void OnStateChanged() { m_changed = true; }
    void OnEditBegin();
    void OnEditEnd();

    IListener& m_changingGestureEnded;
    /** Set from any thread. */
    std::atomic<bool> m_changed{false};
    /** Gestures begun and not yet ended. */
    int32_t m_editCount = 0;
    TMemberCallback<CEditGestures> m_stateChangedCallback{this, &CEditGestures::OnStateChanged};
    TMemberCallback<CEditGestures> m_editBeginCallback{this, &CEditGestures::OnEditBegin};
    TMemberCallback<CEditGestures> m_editEndCallback{this, &CEditGestures::OnEditEnd};
};
