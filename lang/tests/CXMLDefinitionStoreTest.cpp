/*
 * Checks the store that maps an element name to the attributes of its definition and follows
 * base_type from one definition to the next. The first test applies a definition to an element's
 * own attributes, the second feeds the store definitions it must refuse or replace, and the third
 * grows one very long chain. Refusals show in two places, the message log handed to the store and
 * a later Find.
 */
#include "lang/CXMLDefinitionStore.h"

#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

namespace
{
CXMLAttributeList Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CXMLAttributeList list;
    for (const auto& pair : pairs)
    {
        list.SetAttribute(pair.first, pair.second);
    }
    return list;
}
} // namespace

TEST(CXMLDefinitionStoreTest, ApplyDefinitionAddsOnlyMissingAttributes)
{
    CMessageLog log;
    CXMLDefinitionStore store(&log);
    store.Define("BIG", Attributes({{"base_type", "KNOB"}, {"size", "64"}, {"color", "#FFFFFF"}}));

    CXMLAttributeList own = Attributes({{"base_type", "OTHER"}, {"size", "1"}, {"color", "#000000"}});
    // The return value comes from the definition, KNOB, although the element keeps its own
    // base_type OTHER.
    EXPECT_STREQ("KNOB", ApplyDefinition("BIG", store, own));
    EXPECT_STREQ("OTHER", own.GetAttribute("base_type"));
    EXPECT_STREQ("1", own.GetAttribute("size"));
    EXPECT_EQ(3, own.GetCount());

    CXMLAttributeList none;
    EXPECT_STREQ("KNOB", ApplyDefinition("BIG", store, none));
    EXPECT_STREQ("KNOB", none.GetAttribute("base_type"));
    EXPECT_STREQ("64", none.GetAttribute("size"));
    EXPECT_STREQ("#FFFFFF", none.GetAttribute("color"));

    CXMLAttributeList unknown;
    // An unknown name gives null, leaves the attributes as they were and logs nothing.
    EXPECT_EQ(nullptr, ApplyDefinition("SMALL", store, unknown));
    EXPECT_EQ(0, unknown.GetCount());
    EXPECT_EQ(0, log.CountAll());
}

TEST(CXMLDefinitionStoreTest, DefineRedefineUndefineAndLoops)
{
    CMessageLog log;
    CXMLDefinitionStore store(&log);
    store.Define("A", Attributes({{"base_type", "B"}}));
    store.Define("B", Attributes({{"base_type", "C"}}));
    // With A on B and B on C, putting C on A would close the loop A, B, C, A, so C is refused and
    // stays undefined.
    store.Define("C", Attributes({{"base_type", "A"}}));
    // B exists already, but the loop through A is found before an override is reported: the log
    // holds no warning for B, which stays on C without x.
    store.Define("B", Attributes({{"base_type", "A"}, {"x", "1"}}));
    store.Define("NONE", Attributes({{"x", "1"}}));
    store.Define("SELF", Attributes({{"base_type", "SELF"}}));
    // A missing base_type is accepted here because A is already defined, whereas NONE is refused
    // as a new name.
    store.Define("A", Attributes({{"a", "1"}}));
    store.Define("A", Attributes({{"base_type", "A"}}));

    EXPECT_EQ(
        (LogLines{
            {0, "C: invalid definition, the 'base_type' chain leads back to this element."},
            {0, "B: invalid definition, the 'base_type' chain leads back to this element."},
            {0, "NONE: invalid definition, the mandatory 'base_type' attribute is not defined"},
            {0, "SELF: base_type cannot be the same as the defined element name."},
            {1, "A: this element has already been defined. The new definition overrides the previous one."},
            {0, "A: base_type cannot be the same as the defined element name."}}),
        LinesOf(log));
    EXPECT_EQ(nullptr, store.Find("C"));
    EXPECT_STREQ("C", store.Find("B")->GetAttribute("base_type"));
    EXPECT_EQ(nullptr, store.Find("B")->GetAttribute("x"));
    EXPECT_EQ(nullptr, store.Find("NONE"));
    // A redefinition may drop base_type; a refused one leaves the previous definition.
    EXPECT_EQ(nullptr, store.Find("A")->GetAttribute("base_type"));
    EXPECT_STREQ("1", store.Find("A")->GetAttribute("a"));

    store.Undefine("A");
    store.Undefine("missing");
    EXPECT_EQ(nullptr, store.Find("A"));
    store.Clear();
    EXPECT_EQ(nullptr, store.Find("B"));
}

TEST(CXMLDefinitionStoreTest, ALongChainIsCutAsItIsDefinedAtABoundedCost)
{
    // Each naming the one before, as a hostile skin would: every 33rd is refused, and the next one starts
    // a chain over on an element that is not defined.
    constexpr int kCount = 100000;
    CMessageLog log;
    CXMLDefinitionStore store(&log);
    store.Define("D1", Attributes({{"base_type", "TEXT"}}));
    for (int i = 2; i <= kCount; ++i)
    {
        const std::string base = "D" + std::to_string(i - 1);
        store.Define(("D" + std::to_string(i)).c_str(), Attributes({{"base_type", base.c_str()}}));
    }

    // A run is 32 accepted definitions and the refused one. D33 ends the first run, D34 to D65
    // fill the second and D66 ends it, so 100000 / 33 gives 3030 refusals.
    constexpr int kRun = CXMLDefinitionStore::kMaxChain + 1;
    EXPECT_EQ(kCount / kRun, log.Count(IMessageLog::LEVEL_ERROR));
    ASSERT_EQ(kCount / kRun, log.CountAll());
    EXPECT_EQ(
        LogLines::value_type(0, "D33: base_type chains nested more than 32 levels deep; definition ignored"),
        LinesOf(log).front());
    EXPECT_NE(nullptr, store.Find("D32"));
    EXPECT_EQ(nullptr, store.Find("D33"));
    EXPECT_NE(nullptr, store.Find("D65"));
    EXPECT_EQ(nullptr, store.Find("D66"));
    // At most the chain's lookups, each comparing about one name: no walk down the whole chain, and names
    // alike but for their digits do not crowd into a few buckets.
    EXPECT_LE(store.GetComparisonCount(), uint64_t{2} * kRun * kCount);
}
