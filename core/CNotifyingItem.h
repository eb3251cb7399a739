#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "core/INamedObject.h"
#include "core/INamedObjectSetter.h"

/**
 * A named item (name and comment, notified on every set) that can also hold
 * one object, owned or not. The base of editor actions and option holders.
 */
class CNotifyingItem : public virtual INamedObject, public INamedObjectSetter
{
public:
    /** What an item can hold: anything deletable through its virtual destructor. */
    class CHeldObject
    {
    public:
        virtual ~CHeldObject() = default;
    };

    explicit CNotifyingItem(CHeldObject* object = nullptr, bool owned = false)
        : m_object(object), m_owned(owned)
    {
    }
    CNotifyingItem(const CNotifyingItem&) = delete;
    CNotifyingItem& operator=(const CNotifyingItem&) = delete;
    ~CNotifyingItem() override;

    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    /** Assigns and notifies, also when the text is unchanged. */
    void SetName(const char* name) override;
    void SetComment(const char* comment) override;

    CHeldObject* GetValue() const { return m_object; }
    /** Deletes the previous object when it was owned, then holds the new one (no notification). */
    void SetValue(CHeldObject* object, bool owned);

private:
    CListenerList m_listeners;
    CTextString m_name;
    CTextString m_comment;
    CHeldObject* m_object;
    bool m_owned;
};
