#pragma once

#include "core/CListenerList.h"

class IAction;

/**
 * The editor action an action button runs, replaceable once the skin's
 * identifiers are resolved; listeners hear before the action is replaced
 * (while the old one is still bound) and after. The action is not owned
 * and must outlive the link or be replaced first. GUI thread only.
 */
class CActionLink
{
public:
    /** `action` is the fallback until another is bound. */
    explicit CActionLink(IAction* action) : m_action(action) {}
    CActionLink(const CActionLink&) = delete;
    CActionLink& operator=(const CActionLink&) = delete;

    /** Binds `action` between the two notifications; null, or the action bound, changes nothing. */
    void SetAction(IAction* action);
    IAction* GetAction() const { return m_action; }
    INotifier* GetBeforeChangeNotifier() { return &m_beforeChange; }
    INotifier* GetAfterChangeNotifier() { return &m_afterChange; }

private:
    IAction* m_action;
    CListenerList m_beforeChange;
    CListenerList m_afterChange;
};
