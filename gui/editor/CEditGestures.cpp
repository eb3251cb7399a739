/*
 * Counts begins against ends across the attached controls and notifies once when an end leaves the
 * count at zero with a change recorded.
 */
#include "gui/editor/CEditGestures.h"

#include "core/INotifier.h"
#include "params/IChangeState.h"

void CEditGestures::Attach(IChangeState* control)
{
    if (control == nullptr)
    {
        return;
    }
    control->GetBeginChangeNotifier()->AddListener(&m_editBeginCallback);
    control->GetEndChangeNotifier()->AddListener(&m_editEndCallback);
}

void CEditGestures::OnEditBegin()
{
    if (m_editCount++ == 0)
    {
        // Drops changes reported between gestures.
        m_changed = false;
    }
}

void CEditGestures::OnEditEnd()
{
    // After a Reset during a gesture, its late end must not take the count below zero.
    if (m_editCount > 0)
    {
        --m_editCount;
    }
    if (m_editCount == 0 && m_changed)
    {
        m_changed = false;
        m_changingGestureEnded.OnNotify();
    }
}
