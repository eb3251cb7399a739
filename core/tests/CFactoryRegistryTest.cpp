/*
 * Exercises the process-wide registry that maps a pair of class and interface identifiers to a
 * factory, and the template that supplies such factories. The shapes are registered under their
 * own class, under IShape, or both. Registrations persist from test to test, so order matters: the
 * first test expects the circle's registered flag to be true, and the third makes it false by
 * registering again.
 */
#include "core/CFactoryRegistry.h"
#include "core/TStaticFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class IShape
{
public:
    static constexpr const char* INTERFACE_ID = "{11111111-2222-3333-4444-555555555555}";
    virtual const char* GetClassID() const = 0;
    // Virtual because the tests delete a CSquare through an IShape pointer.
    virtual ~IShape() = default;
};

class CUnrelatedBase
{
public:
    virtual ~CUnrelatedBase() = default;
    int padding = 0;
};

/** The interface part is not at the start of the object, so a wrong cast would show. */
class CSquare : public CUnrelatedBase, public IShape
{
public:
    static constexpr const char* CLASS_ID = "{AAAAAAAA-BBBB-cccc-DDDD-EEEEEEEEEEEE}";
    const char* GetClassID() const override { return CLASS_ID; }
};

class CCircle : public IShape
{
public:
    static constexpr const char* CLASS_ID = "{CCCCCCCC-0000-1111-2222-333333333333}";
    const char* GetClassID() const override { return CLASS_ID; }
};

// Registration from a static initialiser, before main: the registry must already be usable.
const bool s_circleRegistered = TStaticFactory<CCircle>::Register();
} // namespace

TEST(CFactoryRegistryTest, UsableFromAStaticInitialiser)
{
    EXPECT_TRUE(s_circleRegistered);
    EXPECT_TRUE(TStaticFactory<CCircle>::registered);
    // Create returns an untyped pointer, so the cast must name the type the object was registered
    // as, here the class itself.
    std::unique_ptr<CCircle> circle(
        static_cast<CCircle*>(CFactoryRegistry::GetInstance().Create(CCircle::CLASS_ID)));
    ASSERT_NE(nullptr, circle);
    EXPECT_STREQ(CCircle::CLASS_ID, circle->GetClassID());
}

TEST(CFactoryRegistryTest, CreatesByClassAndInterfaceIdentifiers)
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    EXPECT_TRUE(TStaticFactory<CSquare>::Register());
    // The extra parentheses keep the macro from splitting its argument at the template's comma.
    EXPECT_TRUE((TStaticFactory<CSquare, IShape>::Register()));

    std::unique_ptr<IShape> asInterface(registry.CreateAs<IShape>(CSquare::CLASS_ID, IShape::INTERFACE_ID));
    ASSERT_NE(nullptr, asInterface);
    EXPECT_STREQ(CSquare::CLASS_ID, asInterface->GetClassID());

    std::unique_ptr<CSquare> asItself(registry.CreateAs<CSquare>(CSquare::CLASS_ID, CSquare::CLASS_ID));
    ASSERT_NE(nullptr, asItself);
    EXPECT_STREQ(CSquare::CLASS_ID, asItself->GetClassID());

    EXPECT_EQ(nullptr, registry.Create("{00000000-0000-0000-0000-000000000000}", IShape::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(CCircle::CLASS_ID, IShape::INTERFACE_ID)); // not registered as IShape
    // Identifiers match by exact case: this is CSquare's own in lower case, and it finds nothing.
    EXPECT_EQ(nullptr, registry.Create("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}", IShape::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(nullptr, IShape::INTERFACE_ID));
}

TEST(CFactoryRegistryTest, SecondRegistrationKeepsTheFirstFactory)
{
    // Returns null for every request, so the non-null circle below proves that the first factory
    // still answers.
    class CDecoyFactory : public IObjectFactory
    {
    public:
        void* Create(const char*, const char*) override { return nullptr; }
    } decoy;
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    TStaticFactory<CCircle>::Register();
    EXPECT_FALSE(TStaticFactory<CCircle>::registered);
    EXPECT_FALSE(registry.Register(CCircle::CLASS_ID, CCircle::CLASS_ID, &decoy));
    std::unique_ptr<CCircle> circle(registry.CreateAs<CCircle>(CCircle::CLASS_ID, CCircle::CLASS_ID));
    EXPECT_NE(nullptr, circle);
}

TEST(CFactoryRegistryTest, StaticFactoryAnswersOnlyItsOwnPair)
{
    IObjectFactory& factory = TStaticFactory<CSquare, IShape>::GetFactory();
    EXPECT_EQ(nullptr, factory.Create(CSquare::CLASS_ID, CSquare::CLASS_ID));
    EXPECT_EQ(nullptr, factory.Create(CCircle::CLASS_ID, IShape::INTERFACE_ID));
    // Without an interface identifier the IShape factory does not match either.
    EXPECT_EQ(nullptr, factory.Create(CSquare::CLASS_ID));
    // Cast to IShape and not to CSquare, since the interface part lies at an offset within the
    // object.
    std::unique_ptr<IShape> shape(
        static_cast<IShape*>(factory.Create(CSquare::CLASS_ID, IShape::INTERFACE_ID)));
    EXPECT_NE(nullptr, shape);
}
