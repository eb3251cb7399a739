#pragma once

#include "lang/AttributeNames.h"
#include "lang/IElementBinder.h"
#include "lang/IXMLAttributeList.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

/**
 * The element's attributes as its binder reads them: in builds with
 * assertions a look-up of a name the binder did not declare stops the
 * program, naming the binder and the attribute, so a declaration cannot
 * fall behind the code that reads. A binder that walks the names declares a
 * pattern for those it keeps; the walk itself is not checked.
 */
class CCheckedAttributeReads final : public IXMLAttributeList
{
public:
    CCheckedAttributeReads(const IXMLAttributeList& attributes, const AttributeNames& declared,
                           const char* binder)
        : m_attributes(attributes), m_declared(declared), m_binder(binder)
    {
    }

    const char* GetAttribute(const char* name) const override
    {
        if (!IsNamed(m_declared, name))
        {
            fprintf(stderr, "%s reads the attribute '%s', which it does not declare\n", m_binder, name);
            abort();
        }
        return m_attributes.GetAttribute(name);
    }
    TIterator<const char*>* CreateNameIterator() const override { return m_attributes.CreateNameIterator(); }
    TIterator<const char*>* CreateValueIterator() const override
    {
        return m_attributes.CreateValueIterator();
    }

private:
    const IXMLAttributeList& m_attributes;
    const AttributeNames& m_declared;
    const char* m_binder;
};

/** Starts the binder; with DEBUG_CHECKS its reads are checked against `declared`, its own declaration. */
template <class B>
void StartDeclared(const IElementBinder<B>& binder, const AttributeNames& declared, B& builder,
                   const IXMLAttributeList* attributes)
{
#ifdef DEBUG_CHECKS
    if (attributes != nullptr)
    {
        const CCheckedAttributeReads checked(*attributes, declared, typeid(binder).name());
        binder.Start(builder, &checked);
        return;
    }
#else
    (void)declared;
#endif
    binder.Start(builder, attributes);
}
