/*
 * Registers the skin and model elements of two earlier revisions in four tables and runs one check
 * over each table. The check needs every binder to be a TWithAttributes wrapper, because it
 * compares the names the wrapper accepts with those the wrapped binder declares.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "gui/skin/CSkinBuilder.h"
#include "lang/TElementTable.h"
#include "lang/TWithAttributes.h"
#include "lang/model/CModelBuilder.h"

#include <gtest/gtest.h>

namespace
{
/**
 * Every element of the revision names what it accepts: only names its binder reads, and never a name
 * the binder has but the revision does not list, as "fresh_attribute" stands for here.
 */
template <class B>
void ExpectEveryElementAcceptsOnlyWhatItLists(const TElementTable<B>& table, const char* revision)
{
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(table.GetCount(), 0) << revision;
    for (int32_t i = 0; i < table.GetCount(); ++i)
    {
        const char* tag = table.GetTag(i);
        const auto* element = dynamic_cast<const TWithAttributes<B>*>(&table.GetBinder(i));
        // A fatal assertion leaves only this function, so an unwrapped element ends the check of
        // its own table and the remaining tables are still walked.
        ASSERT_NE(nullptr, element) << revision << " " << tag;
        const AttributeNames declared = element->GetBinder().Attributes();
        for (const char* accepted : element->Attributes())
        {
            EXPECT_TRUE(CoversAll(declared, accepted))
                << revision << " " << tag << " accepts " << accepted << ", which its binder does not read";
        }
        EXPECT_FALSE(element->Accepts("fresh_attribute")) << revision << " " << tag;
        // Unlike the made-up name above, this is an attribute that real skins write on their root.
        EXPECT_FALSE(element->Accepts("language_version")) << revision << " " << tag;
    }
}
} // namespace

TEST(EarlierRevisionsAttributes, EveryElementAcceptsOnlyNamesItsBinderReadsAndNothingNewer)
{
    TElementTable<CSkinBuilder> olderSkin;
    older::RegisterSkinElements(olderSkin);
    TElementTable<CModelBuilder> olderModel;
    older::RegisterModelElements(olderModel);
    TElementTable<CSkinBuilder> earlySkin;
    early2007::RegisterSkinElements(earlySkin);
    TElementTable<CModelBuilder> earlyModel;
    early2007::RegisterModelElements(earlyModel);
    ExpectEveryElementAcceptsOnlyWhatItLists(olderSkin, "older");
    ExpectEveryElementAcceptsOnlyWhatItLists(olderModel, "older");
    ExpectEveryElementAcceptsOnlyWhatItLists(earlySkin, "early-2007");
    ExpectEveryElementAcceptsOnlyWhatItLists(earlyModel, "early-2007");
}
