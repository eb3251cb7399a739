/*
 * Swaps the bound action and tells listeners on either side, skipping both calls when nothing
 * would change.
 */
#include "gui/widgets/CActionLink.h"

void CActionLink::SetAction(IAction* action)
{
    if (action == nullptr || action == m_action)
    {
        return;
    }
    m_beforeChange.Trigger();
    m_action = action;
    m_afterChange.Trigger();
}
