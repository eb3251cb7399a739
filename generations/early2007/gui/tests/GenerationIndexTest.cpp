// Each earlier generation's index names the very records its skin language and its editor are made of, so
// that a generation's differences read from its index are the ones it runs with.

#include "generations/early2007/gui/Early2007Generation.h"
#include "generations/older/gui/OlderGeneration.h"
#include "gui/skin/CSkinParser.h"
#include "plugin/SGenerationProfile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(GenerationIndex, NamesTheRecordsItsSkinLanguageAndEditorAreMadeOf)
{
    for (const SGenerationIndex* index : {&older::Generation, &early2007::Generation})
    {
        SCOPED_TRACE(index->name);
        const SSkinLanguage& language = index->skinLanguage();
        EXPECT_EQ(language.dialect, &index->dialect());
        EXPECT_EQ(language.rules, &index->guiRules());
        EXPECT_EQ(index->editorRules().language, index->skinLanguage);
        EXPECT_NE(index->createEditor, nullptr);
        EXPECT_NE(index->linkRules, nullptr);
        ASSERT_GT(index->profileCount, 0u);
        std::set<std::string> names;
        for (size_t i = 0; i < index->profileCount; ++i)
        {
            const SGenerationProfileEntry& entry = index->profiles[i];
            EXPECT_EQ(index->FindProfile(entry.key), entry.profile) << entry.key;
            EXPECT_TRUE(names.insert(entry.profile->name).second) << entry.key;
            // An earlier generation's bank lives only in memory.
            EXPECT_EQ(entry.profile->bankSource, SGenerationProfile::EBankSource::Memory) << entry.key;
        }
        EXPECT_EQ(index->FindProfile("no such profile"), nullptr);
    }
    // What sets the generations apart, as each index names it.
    EXPECT_EQ(older::Generation.linkRules->sourceNotification, SLinkRules::ESourceNotification::Every);
    EXPECT_EQ(early2007::Generation.linkRules->sourceNotification,
              SLinkRules::ESourceNotification::ChangedValue);
    EXPECT_FALSE(older::Generation.editorRules().pauseSwitches);
    EXPECT_TRUE(early2007::Generation.editorRules().pauseSwitches);
}
