#pragma once

#include "lang/AttributeNames.h"
#include "lang/CXMLAttributeList.h"
#include "lang/CheckedAttributeReads.h"
#include "lang/IElementBinder.h"

#include <cstdint>
#include <memory>
#include <utility>

/**
 * An element binder as an earlier revision of its language has it, which
 * accepts only the attributes it names: the binder sees the element without
 * every other attribute, so it takes its defaults for them, and an attribute
 * the binder learns later stays out of the revision until it is named here.
 * The refused names are those an accepted pattern would let in but the
 * revision does not read. Everything else, the end included, is the binder's.
 */
template <class B> class TWithAttributes : public IElementBinder<B>
{
public:
    /** Takes the binder. */
    TWithAttributes(IElementBinder<B>* binder, AttributeNames accepted, AttributeNames refused = {})
        : m_binder(binder), m_accepted(std::move(accepted)), m_refused(std::move(refused))
    {
#ifdef DEBUG_CHECKS
        m_declared = m_binder->Attributes();
#endif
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
            if (!Accepts(kept.GetName(i)))
            {
                kept.RemoveAttribute(kept.GetName(i));
            }
        }
        StartDeclared(*m_binder, m_declared, builder, &kept);
    }
    /** What the revision accepts (it reads nothing itself but walks the names). */
    AttributeNames Attributes() const override
    {
        return m_accepted;
    }
    bool HasEnd() const override
    {
        return m_binder->HasEnd();
    }
    void End(B& builder) const override
    {
        m_binder->End(builder);
    }

    /** Whether the binder sees the attribute `name`. */
    bool Accepts(const char* name) const
    {
        return IsNamed(m_accepted, name) && !IsNamed(m_refused, name);
    }
    const IElementBinder<B>& GetBinder() const
    {
        return *m_binder;
    }

private:
    std::unique_ptr<IElementBinder<B>> m_binder;
    AttributeNames m_accepted;
    AttributeNames m_refused;
    /** The binder's declaration, kept where DEBUG_CHECKS checks the reads against it. */
    AttributeNames m_declared;
};
