#pragma once

#include "core/CTextString.h"
#include "lang/CXMLAttributeList.h"
#include "lang/CheckedAttributeReads.h"
#include "lang/IElementBinder.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

/**
 * An element binder as a revision of its language has it, which does not
 * read some of the attributes the binder reads: the binder sees the
 * element's attributes without those names, so it takes its defaults for
 * them. A name ending in '*' stands for every name that starts with the
 * rest ("thumb_image*": the thumb image, its states and masks). Everything
 * else, the end included, is the binder's.
 */
template <class B> class TWithoutAttributes : public IElementBinder<B>
{
public:
    /** Takes the binder; the names are copied. */
    TWithoutAttributes(IElementBinder<B>* binder, std::initializer_list<const char*> names) : m_binder(binder)
    {
        Drop(names);
#ifndef NDEBUG
        m_declared = m_binder->Attributes();
#endif
    }

    /** Drops more names. */
    void Drop(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            m_names.emplace_back(name);
        }
    }

    void Start(B& builder, const IXMLAttributeList* attributes) const override
    {
        CXMLAttributeList kept;
        if (attributes != nullptr)
        {
            kept.CopyFrom(*attributes);
        }
        for (int32_t i = kept.GetCount() - 1; i >= 0; --i)
        {
            if (IsDropped(kept.GetName(i)))
            {
                kept.RemoveAttribute(kept.GetName(i));
            }
        }
        StartDeclared(*m_binder, m_declared, builder, &kept);
    }
    /** It walks the names; the binder's reads are checked against the binder's declaration. */
    AttributeNames Attributes() const override { return {"*"}; }
    bool HasEnd() const override { return m_binder->HasEnd(); }
    void End(B& builder) const override { m_binder->End(builder); }

private:
    bool IsDropped(const char* name) const
    {
        for (const CTextString& dropped : m_names)
        {
            const int32_t length = dropped.GetLength();
            const bool prefix = length > 0 && dropped.GetText()[length - 1] == '*';
            if (prefix ? strncmp(name, dropped.GetText(), static_cast<size_t>(length - 1)) == 0
                       : strcmp(name, dropped.GetText()) == 0)
            {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<IElementBinder<B>> m_binder;
    std::vector<CTextString> m_names;
    /** The binder's declaration, kept where assertions check the reads against it. */
    AttributeNames m_declared;
};
