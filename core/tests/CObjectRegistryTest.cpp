/*
 * Checks a registry that maps case-sensitive identifiers to dynamic objects, with ownership
 * settled for each entry at registration. A fake entry answers interface queries from a small
 * table and counts its destruction, so the tests can see both what a typed lookup finds and who
 * deleted what. A typed lookup can fail because the identifier is absent or because the object
 * lacks the interface, and the two cases have different messages. The log that receives them is
 * optional.
 */
#include "core/CObjectRegistry.h"
#include "core/CMessageLog.h"
#include "core/IDynamicObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

// Lies at global scope, since inside the unnamed namespace the name would denote a separate type,
// private to this file.
class IParam
{
public:
    virtual ~IParam() = default;
};

class ICurve
{
public:
    virtual ~ICurve() = default;
};

namespace
{
// Interface identifiers, not registry keys: a typed lookup gets a part from a fake entry only if
// it asks with the same text.
const char* const kParamId = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
const char* const kCurveId = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";

/** A dynamic object answering a fixed set of interface identifiers; counts its destruction. */
class CFakeEntry : public IDynamicObject
{
public:
    explicit CFakeEntry(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CFakeEntry() override
    {
        if (m_destroyed != nullptr)
        {
            ++*m_destroyed;
        }
    }
    // The pointer loses its type here, so the caller must cast to the interface first. A later
    // cast back from void* does not adjust the address for a base class.
    void Offer(const char* id, void* part) { m_parts[id] = part; }

    const CDynamicType& GetType() const override
    {
        // One static object serves all entries, so the returned reference outlives the entry that
        // gave it.
        static const CDynamicType s_type{"CDynamicObject", "{333790A5-1B99-4191-9302-B44A3503D4E4}"};
        return s_type;
    }
    void* QueryInterface(const char* id) override
    {
        // The map is keyed by std::string, so identifiers match by content and case, not by
        // address; a null identifier must not be passed.
        const auto found = m_parts.find(id);
        return found == m_parts.end() ? nullptr : found->second;
    }
    const void* QueryInterface(const char* id) const override
    {
        // Dropping const lets both overloads share one lookup, which changes nothing in the entry.
        return const_cast<CFakeEntry*>(this)->QueryInterface(id);
    }

private:
    int* m_destroyed;
    std::map<std::string, void*> m_parts;
};

class CCurveObject : public ICurve
{
};
class CParamObject : public IParam
{
};
} // namespace

TEST(CObjectRegistryTest, DuplicateKeepsTheFirstAndDestroysAnOwnedSecond)
{
    CMessageLog log;
    CObjectRegistry registry(&log);
    int destroyed = 0;
    auto* first = new CFakeEntry(&destroyed);
    EXPECT_TRUE(registry.Register("a", first, true));
    // With the ownership flag set, the object is given up even when the call returns false: the
    // second entry is deleted at once, and the caller must not touch it again.
    EXPECT_FALSE(registry.Register("a", new CFakeEntry(&destroyed), true));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(first, registry.Find("a"));
    ASSERT_EQ(1, log.CountAll());
    EXPECT_EQ(0, log.GetLine(0).level);
    EXPECT_STREQ("'a' : this object identifier already exists, use another identifier.",
                 log.GetLine(0).text.GetText());

    // A refused object that is not owned stays with its caller; this one is on the stack and could
    // not be deleted.
    CFakeEntry notOwned;
    EXPECT_FALSE(registry.Register("a", &notOwned, false));
    EXPECT_EQ(1, destroyed);

    // The stored object offered again under its own identifier stays alive.
    EXPECT_FALSE(registry.Register("a", first, true));
    EXPECT_EQ(1, destroyed);
    registry.Clear();
    EXPECT_EQ(2, destroyed);
}

TEST(CObjectRegistryTest, IdentifiersAreCaseSensitive)
{
    CObjectRegistry registry;
    CFakeEntry upper, lower;
    EXPECT_TRUE(registry.Register("Gain", &upper, false));
    EXPECT_TRUE(registry.Register("gain", &lower, false));
    EXPECT_EQ(&upper, registry.Find("Gain"));
    EXPECT_EQ(&lower, registry.Find("gain"));
    EXPECT_EQ(2, registry.GetCount());
}

TEST(CObjectRegistryTest, DetachHandsTheObjectBack)
{
    CObjectRegistry registry;
    int destroyed = 0;
    auto* object = new CFakeEntry(&destroyed);
    registry.Register("x", object, true);

    bool owned = false;
    EXPECT_EQ(nullptr, registry.Detach("absent", owned));
    EXPECT_FALSE(owned);
    // Starting from true shows that a failed Detach leaves the flag as it was. The false case
    // above could not tell that from a reset.
    owned = true;
    EXPECT_EQ(nullptr, registry.Detach(nullptr, owned));
    EXPECT_TRUE(owned);

    owned = false;
    EXPECT_EQ(object, registry.Detach("x", owned));
    EXPECT_TRUE(owned);
    EXPECT_EQ(0, registry.GetCount());
    // The registry has let go of the object, so clearing it destroys nothing and the test has to
    // delete the object itself.
    registry.Clear();
    EXPECT_EQ(0, destroyed);
    delete object;
}

TEST(CObjectRegistryTest, TypedLookupsAndTheirMessages)
{
    CMessageLog log;
    CObjectRegistry registry(&log);
    CCurveObject curve;
    CParamObject param;
    CFakeEntry curveEntry, paramEntry;
    curveEntry.Offer(kCurveId, static_cast<ICurve*>(&curve));
    paramEntry.Offer(kParamId, static_cast<IParam*>(&param));
    registry.Register("x", &curveEntry, false);
    registry.Register("p", &paramEntry, false);

    EXPECT_EQ(&curve, registry.GetCurve("x"));
    EXPECT_EQ(&param, registry.GetParameter("p"));
    EXPECT_EQ(0, log.CountAll());

    // Each result is converted to const void*, so that lookups with different return types fit
    // into one table.
    struct Case
    {
        std::function<const void*()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return registry.GetParameter("x"); }, "x: Unknown parameter identifier (wrong object type)."},
        {[&] { return registry.GetSurface("x"); }, "x: Unknown surface identifier (wrong object type)."},
        {[&] { return registry.GetCurve("p"); }, "p: Unknown curve identifier (wrong object type)."},
        {[&] { return registry.GetNonModifiableParameter("p"); },
         "p: Unknown non modifiable parameter identifier (wrong object type)."},
        {[&] { return registry.GetNonModifiableCurve("x"); },
         "x: Unknown non modifiable curve identifier (wrong object type)."},
        {[&] { return registry.GetNonModifiableSurface("x"); },
         "x: Unknown non modifiable surface identifier (wrong object type)."},
        {[&] { return registry.GetParamInfo("x"); },
         "x: Unknown parameter info identifier (wrong object type)."},
        {[&] { return registry.GetAction("x"); }, "x: Unknown action identifier (wrong object type)."},
        {[&] { return registry.GetParameter("y"); }, "y: Unknown identifier (object does not exist)."},
        {[&] { return registry.GetCurve(nullptr); }, ": Unknown identifier (object does not exist)."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_EQ(nullptr, c.lookup()) << c.message;
        ASSERT_EQ(1, log.CountAll()) << c.message;
        EXPECT_EQ(0, log.GetLine(0).level);
        EXPECT_STREQ(c.message, log.GetLine(0).text.GetText());
    }
}

TEST(CObjectRegistryTest, WithoutALogFailuresAreSilent)
{
    // No log is given, so failures show only in the null or false that the calls return.
    CObjectRegistry registry;
    CFakeEntry entry;
    registry.Register("x", &entry, false);
    EXPECT_EQ(nullptr, registry.GetParameter("x"));
    EXPECT_EQ(nullptr, registry.GetParameter("nothing"));
    EXPECT_FALSE(registry.Register("x", &entry, false));
}

TEST(CObjectRegistryTest, IteratorsVisitEveryEntryOnce)
{
    CObjectRegistry registry;
    CFakeEntry one, two, three;
    registry.Register("one", &one, false);
    registry.Register("two", &two, false);
    registry.Register("three", &three, false);

    // A set leaves the order of the visit open, as the registry promises none here.
    std::set<std::string> ids;
    // The iterator arrives as a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<TIterator<const char*>> idIterator(registry.CreateIdIterator());
    for (idIterator->First(); !idIterator->IsAtEnd(); idIterator->Next())
    {
        ids.insert(idIterator->Current());
    }
    EXPECT_EQ((std::set<std::string>{"one", "two", "three"}), ids);

    std::set<IDynamicObject*> objects;
    std::unique_ptr<TIterator<IDynamicObject*>> objectIterator(registry.CreateObjectIterator());
    for (objectIterator->First(); !objectIterator->IsAtEnd(); objectIterator->Next())
    {
        objects.insert(objectIterator->Current());
    }
    EXPECT_EQ((std::set<IDynamicObject*>{&one, &two, &three}), objects);

    // Backwards from the last entry meets the same three.
    int count = 0;
    // IsAtEnd ends the backward walk too: it becomes true once Previous steps off the first entry.
    for (objectIterator->Last(); !objectIterator->IsAtEnd(); objectIterator->Previous())
    {
        ++count;
    }
    EXPECT_EQ(3, count);

    CObjectRegistry empty;
    std::unique_ptr<TIterator<IDynamicObject*>> none(empty.CreateIterator());
    EXPECT_FALSE(none->First());
    EXPECT_TRUE(none->IsAtEnd());
}

TEST(CObjectRegistryTest, DestructionDeletesOwnedObjectsOnly)
{
    int destroyed = 0;
    // Outlives the registry, and its own destructor runs after the check, so the count of 1 comes
    // from the owned entry alone.
    CFakeEntry kept(&destroyed);
    {
        CObjectRegistry registry;
        registry.Register("owned", new CFakeEntry(&destroyed), true);
        registry.Register("kept", &kept, false);
    }
    EXPECT_EQ(1, destroyed);
}
