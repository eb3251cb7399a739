/*
 * Stores each new text before triggering the listeners, so a listener that reads the item back
 * sees the new state, and deletes the held object only while the owned flag is set.
 */
#include "core/CNotifyingItem.h"

CNotifyingItem::~CNotifyingItem()
{
    if (m_owned)
    {
        delete m_object;
    }
}

void CNotifyingItem::SetName(const char* name)
{
    m_name.Assign(name, true);
    m_listeners.Trigger();
}

void CNotifyingItem::SetComment(const char* comment)
{
    m_comment.Assign(comment, true);
    m_listeners.Trigger();
}

void CNotifyingItem::SetValue(CHeldObject* object, bool owned)
{
    // Holding the same object again must not delete it.
    if (m_owned && m_object != object)
    {
        delete m_object;
    }
    m_object = object;
    // The flag changes even for the same object: setting the held object again with false gives up
    // ownership without deleting it.
    m_owned = owned;
}
