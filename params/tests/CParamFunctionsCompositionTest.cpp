/*
 * Checks how lists of one-argument functions are evaluated, owned and saved. A composition feeds
 * the result of one entry into the next, a product multiplies the results, and a constant ignores
 * its argument. Ownership is checked with a function that counts its living instances; the counter
 * is static and shared by the tests, so a test that leaves an instance behind upsets the counts of
 * later ones. The archive tests write lists to XML and read them back, including lists with holes,
 * an unknown class or a false item count.
 */
#include "params/CParamFunctionsComposition.h"
#include "params/CConstantParamFunction.h"
#include "params/CParamFunctionsProduct.h"
#include "params/TParamFunction.h"
#include "params/tests/ParamsTestSupport.h"

#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using L = CFunctionsLibrary;

/** A one-argument function that counts its live instances, to show who deletes what. */
class CTrackedFunction : public virtual IObservableParamFunction
{
public:
    // The unknown-class test relies on this ID having no registered class, so it must not be added
    // to the registration.
    static constexpr const char* CLASS_ID = "{11111111-2222-3333-4444-555555555555}";
    // Clone also comes through this constructor, so a cloned instance is counted like one made
    // directly.
    explicit CTrackedFunction(float factor = 2.0f) : m_factor(factor) { ++s_alive; }
    ~CTrackedFunction() override { --s_alive; }
    float GetValue(float x) const override { return x * m_factor; }
    IParamFunction* Clone() const override { return new CTrackedFunction(m_factor); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    static int s_alive;

private:
    float m_factor;
    CListenerList m_listeners;
};
int CTrackedFunction::s_alive = 0;

class CParamFunctionsCompositionTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so the call has to tolerate repetition. Reading a list
    // back recreates its entries from the class IDs in the XML, which needs the classes
    // registered.
    void SetUp() override { EnsureParamsRegistered(); }
};
} // namespace

TEST_F(CParamFunctionsCompositionTest, ComposesInIndexOrderAndSkipsNullEntries)
{
    // With Square at 0 and TodB at 1, an input of 0.5 becomes 0.25 and then about -12.04. The
    // second argument false makes the list borrow its entries, which the shared instances require.
    CParamFunctionsComposition composition(2, false);
    composition.SetAt(0, TParamFunction<L::Square>::GetInstance());
    composition.SetAt(1, TParamFunction<L::TodB>::GetInstance());
    for (float x : {0.5f, 2.0f, 0.37f})
    {
        EXPECT_NEAR(20.0 * std::log10(double(x) * x), composition.GetValue(x), 1e-5) << x;
    }
    // Swapping the entries tells the order apart: 0.5 now becomes about -6.02 first and 36.25
    // after squaring. Squaring also magnifies the float error, hence the wider tolerance below.
    composition.SetAt(0, TParamFunction<L::TodB>::GetInstance());
    composition.SetAt(1, TParamFunction<L::Square>::GetInstance());
    for (float x : {0.5f, 2.0f, 0.37f})
    {
        const double dB = 20.0 * std::log10(double(x));
        EXPECT_NEAR(dB * dB, composition.GetValue(x), 1e-3) << x;
    }
    // Entries 0 and 2 stay null and pass the value through unchanged, so 3 gives 9.
    CParamFunctionsComposition holes(3, false);
    holes.SetAt(1, TParamFunction<L::Square>::GetInstance());
    EXPECT_EQ(9.0f, holes.GetValue(3.0f));
    // With no entries the composition returns its argument as it came, NaN included.
    CParamFunctionsComposition empty;
    EXPECT_EQ(-7.5f, empty.GetValue(-7.5f));
    EXPECT_TRUE(std::isnan(empty.GetValue(std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(CParamFunctionsCompositionTest, MultipliesEntriesAndSkipsNullEntries)
{
    CParamFunctionsProduct product(3, false);
    // A null entry counts as a factor of 1, not 0. Here 3 gives 9, and adding Identity below gives
    // 9 * 3 = 27.
    product.SetAt(1, TParamFunction<L::Square>::GetInstance());
    EXPECT_EQ(9.0f, product.GetValue(3.0f));
    product.SetAt(2, TParamFunction<L::Identity>::GetInstance());
    EXPECT_EQ(27.0f, product.GetValue(3.0f));
    CParamFunctionsProduct empty;
    EXPECT_EQ(1.0f, empty.GetValue(3.0f));
    // The empty product is 1 and does not involve the argument, so even NaN gives 1.
    EXPECT_EQ(1.0f, empty.GetValue(std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(CParamFunctionsCompositionTest, BorrowedEntriesAreNeverDeletedAndClonesOwnTheirs)
{
    {
        // Declared before the composition and so destroyed after it, which keeps the borrowed
        // pointer valid for the life of the list.
        CTrackedFunction borrowed(3.0f);
        ASSERT_EQ(1, CTrackedFunction::s_alive);
        CParamFunctionsComposition composition(3, false);
        composition.SetAt(0, &borrowed);
        composition.SetAt(2, TParamFunction<L::Square>::GetInstance());
        // Cloning copies the entries too, so the count goes from 1 to 2 although the source list
        // only borrows. The clone computes (2 * 3) squared = 36.
        std::unique_ptr<IParamFunction> clone(composition.Clone());
        EXPECT_EQ(2, CTrackedFunction::s_alive);
        EXPECT_EQ(36.0f, clone->GetValue(2.0f));
        auto* cloneList = dynamic_cast<CParamFunctionsComposition*>(clone.get());
        ASSERT_NE(nullptr, cloneList);
        EXPECT_TRUE(cloneList->IsOwner());
        EXPECT_EQ(3, cloneList->GetCount());
        // The hole keeps its place in the clone, so later entries keep their index.
        EXPECT_EQ(nullptr, cloneList->GetAt(1));
        // An owning list deletes its entries, so the clone needs its own Square; holding the
        // shared instance would end in deleting it.
        EXPECT_NE(TParamFunction<L::Square>::GetInstance(), cloneList->GetAt(2));
        clone.reset();
        EXPECT_EQ(1, CTrackedFunction::s_alive);
        EXPECT_EQ(6.0f, borrowed.GetValue(2.0f));
    }
    // The borrowed object lived on the stack and was destroyed once, by its scope. A delete by the
    // composition would have brought the count below zero.
    EXPECT_EQ(0, CTrackedFunction::s_alive);

    CParamFunctionsProduct owning(2, true);
    owning.SetAt(0, new CTrackedFunction(2.0f));
    owning.SetAt(1, new CTrackedFunction(5.0f));
    EXPECT_EQ(2, CTrackedFunction::s_alive);
    EXPECT_EQ(10.0f, owning.GetValue(1.0f));
    // Replacing an entry of an owning list deletes the old one, so the count stays at 2.
    owning.SetAt(0, new CTrackedFunction(3.0f));
    EXPECT_EQ(2, CTrackedFunction::s_alive);
    // Shrinking deletes the entries cut off; the function with factor 3 at index 0 remains.
    owning.SetCount(1);
    EXPECT_EQ(1, CTrackedFunction::s_alive);
    // An index outside the list is refused; the caller keeps what it passed.
    CTrackedFunction outside;
    // The two living instances are entry 0 and this stack object. Had the list taken or deleted
    // it, its scope would destroy it a second time.
    owning.SetAt(5, &outside);
    EXPECT_EQ(1, owning.GetCount());
    EXPECT_EQ(2, CTrackedFunction::s_alive);
}

TEST_F(CParamFunctionsCompositionTest, ListsRoundTripThroughTheArchive)
{
    CParamFunctionsComposition composition(3, false);
    CConstantParamFunction half(0.5f);
    composition.SetAt(0, TParamFunction<L::Square>::GetInstance());
    composition.SetAt(2, TParamFunction<L::TodB>::GetInstance());
    std::string xml;
    // Index 1 is left null on purpose: the expected XML shows that a hole is written as an item
    // with isNull 1 and still counts towards itemCount.
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&composition, IParamFunction::INTERFACE_ID, &xml);
    ASSERT_NE(nullptr, copy) << xml;
    EXPECT_NE(
        std::string::npos,
        xml.find("<content><functions><itemCount>3</itemCount><item0><isNull>0</isNull><type>"
                 "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}</type><content /></item0><item1><isNull>1</isNull>"
                 "</item1><item2>"))
        << xml;
    // Exact equality is fair here because the copy runs the same functions in the same order.
    for (float x : {0.5f, 2.0f, 0.37f, 0.0f})
    {
        EXPECT_EQ(composition.GetValue(x), copy->GetValue(x)) << x;
    }

    // 0.5 * 2 squared = 2. The copy owns its entries although the source borrowed them, since
    // reading created them and nobody else would delete them.
    CParamFunctionsProduct product(2, false);
    product.SetAt(0, &half);
    product.SetAt(1, TParamFunction<L::Square>::GetInstance());
    std::unique_ptr<IParamFunction> productCopy =
        RoundTripPointer<IParamFunction>(&product, IParamFunction::INTERFACE_ID);
    ASSERT_NE(nullptr, productCopy);
    EXPECT_EQ(2.0f, productCopy->GetValue(2.0f));
    EXPECT_TRUE(dynamic_cast<CParamFunctionsProduct*>(productCopy.get())->IsOwner());
}

TEST_F(CParamFunctionsCompositionTest, ListNamingAnUnknownClassReadsEmptyAndFails)
{
    CTrackedFunction unregistered;
    CParamFunctionsComposition composition(2, false);
    composition.SetAt(0, TParamFunction<L::Square>::GetInstance());
    // Writing succeeds because it needs just the class ID; the failure comes when reading has to
    // create an object from that ID.
    composition.SetAt(1, &unregistered);
    CXMLArchive archive("Document");
    ASSERT_TRUE(composition.Write(archive));

    CParamFunctionsComposition target(1, true);
    target.SetAt(0, new CTrackedFunction());
    EXPECT_EQ(2, CTrackedFunction::s_alive);
    // A failed read does not keep the old contents or the entries before the bad one: the old
    // owned function is deleted, taking the count from 2 to 1, and the list is left empty, acting
    // as identity.
    EXPECT_FALSE(target.Read(archive));
    EXPECT_EQ(0, target.GetCount());
    EXPECT_EQ(1, CTrackedFunction::s_alive);
    EXPECT_EQ(4.0f, target.GetValue(4.0f));
}

TEST_F(CParamFunctionsCompositionTest, ForgedCountsFailWithoutReadingPastTheItems)
{
    // The text claims two billion items but holds one. The read has to fail and leave an empty
    // list.
    CXMLArchive archive("Document");
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Document><functions>"
                             "<itemCount>2000000000</itemCount><item0><isNull>1</isNull></item0>"
                             "</functions></Document>";
    ASSERT_TRUE(archive.LoadText(text.data(), text.size()));
    CParamFunctionsProduct product;
    EXPECT_FALSE(product.Read(archive));
    EXPECT_EQ(0, product.GetCount());

    const std::string negative = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Document><functions>"
                                 "<itemCount>-3</itemCount></functions></Document>";
    // Loading again replaces the archive's text, so the same archive serves the negative count.
    ASSERT_TRUE(archive.LoadText(negative.data(), negative.size()));
    EXPECT_FALSE(product.Read(archive));
    EXPECT_EQ(0, product.GetCount());
}

TEST_F(CParamFunctionsCompositionTest, ConstantKeepsItsValueAndNotifiesOnlyThroughItsSetter)
{
    CConstantParamFunction constant(2.5f);
    for (float x : {0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_EQ(2.5f, constant.GetValue(x));
    }
    std::string xml;
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&constant, IParamFunction::INTERFACE_ID, &xml);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(std::string::npos, xml.find("<content><value>2.5</value></content>")) << xml;
    EXPECT_EQ(2.5f, copy->GetValue(7.0f));

    CCountingListener listener;
    constant.GetChangeNotifier()->AddListener(&listener);
    constant.SetValue(-6.0f);
    EXPECT_EQ(1, listener.count);
    EXPECT_EQ(-6.0f, constant.GetValue(0.0f));
    // Setting the value it already has is silent, so the listener count stays at 1.
    constant.SetValue(-6.0f);
    EXPECT_EQ(1, listener.count);
    std::unique_ptr<IParamFunction> clone(constant.Clone());
    EXPECT_EQ(-6.0f, clone->GetValue(1.0f));

    CXMLArchive archive("Document");
    ASSERT_TRUE(archive.WriteFloat("value", 4.0f));
    // Read changes the value without telling listeners; whoever reads into a live constant has to
    // announce it separately.
    EXPECT_TRUE(constant.Read(archive));
    EXPECT_EQ(4.0f, constant.GetValue(0.0f));
    EXPECT_EQ(1, listener.count);
    CXMLArchive missing("Document");
    // When the value is absent, Read fails and the constant keeps its former 4.
    EXPECT_FALSE(constant.Read(missing));
    EXPECT_EQ(4.0f, constant.GetValue(0.0f));
    // The listener is declared after the constant and destroyed first, so it has to leave the list
    // before the scope ends.
    constant.GetChangeNotifier()->RemoveListener(&listener);
}
