#pragma once

#include "core/CObjectRegistry.h"
#include "core/CTextString.h"

/** A reference by identifier, held until the end of a model and then resolved once. */
class IIdBinder
{
public:
    virtual void Resolve() = 0;
    virtual ~IIdBinder() = default;
};

/**
 * Resolves an identifier with one typed lookup of the registry (which logs a
 * missing identifier or an object of another kind) and hands the interface
 * found to a setter of the target. A failed lookup leaves the target alone.
 * An absent identifier is looked up as none, so it reports an object that
 * does not exist.
 */
template <class I, class T> class TIdBinder : public IIdBinder
{
public:
    typedef I* (CObjectRegistry::*Lookup)(const char*) const;
    typedef void (T::*Setter)(I*);

    TIdBinder(const CObjectRegistry& registry, T* target, Setter setter, Lookup lookup, const char* id)
        : m_registry(registry), m_target(target), m_setter(setter), m_lookup(lookup),
          m_present(id != nullptr), m_id(id)
    {
    }

    void Resolve() override
    {
        I* found = (m_registry.*m_lookup)(m_present ? m_id.GetText() : nullptr);
        if (found != nullptr && m_target != nullptr)
        {
            (m_target->*m_setter)(found);
        }
    }

private:
    const CObjectRegistry& m_registry;
    T* m_target;
    Setter m_setter;
    Lookup m_lookup;
    bool m_present;
    CTextString m_id;
};

/** A new binder that resolves `id` with `lookup` and hands the object found to `setter` of `target`. */
template <class I, class T>
IIdBinder* NewIdBinder(const CObjectRegistry& registry, T* target, void (T::*setter)(I*),
                       I* (CObjectRegistry::*lookup)(const char*) const, const char* id)
{
    return new TIdBinder<I, T>(registry, target, setter, lookup, id);
}
