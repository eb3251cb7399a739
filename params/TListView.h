#pragma once

#include "core/IPointerArray.h"

#include <cstdint>
#include <type_traits>

/**
 * A read-only view over another list (any class with GetCount and GetAt):
 * its count, and each element through the interface `I` of that element, so
 * that a page written against one interface shows a list that holds
 * another (the host's parameter bindings shown as parameter values). The
 * list is not owned and must outlive the view; a null list is empty.
 */
template <class I, class L> class TListView : public IPointerArray<I>
{
public:
    explicit TListView(L* list) : m_list(list) {}

    int32_t GetCount() const override { return m_list != nullptr ? m_list->GetCount() : 0; }
    I* GetAt(int32_t index) const override
    {
        if (index < 0 || index >= GetCount())
        {
            return nullptr;
        }
        auto* element = m_list->GetAt(index);
        if constexpr (std::is_convertible<decltype(element), I*>::value)
        {
            return element;
        }
        else
        {
            return dynamic_cast<I*>(element);
        }
    }

private:
    L* m_list;
};
