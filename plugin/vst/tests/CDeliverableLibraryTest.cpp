// The entry side every deliverable shares: one record in, one effect per host call out.

#include "plugin/vst/CDeliverableLibrary.h"
#include "plugin/IPluginContext.h"
#include "plugin/IPluginGUI.h"
#include "testing/CInertPluginGUI.h"
#include "testing/CTestProduct.h"

#include "core/CListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_log;
// The version the host callback reports. A test may lower it to 0 to play a host without a
// version, and SetUp puts 2400 back.
intptr_t g_libraryHostVersion = 2400;

// Answers the version question from g_libraryHostVersion and every other opcode with 0, so a test
// steers what CreateEffect learns of its host through that one global.
intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? g_libraryHostVersion : 0;
}

/** Logs its life and the product description the effect's context hands it. */
class CProbeGUI : public CInertPluginGUI
{
public:
    CProbeGUI() { g_log.push_back("gui"); }
    ~CProbeGUI() override { g_log.push_back("gui deleted"); }
    void SetContext(IPluginContext* context) override
    {
        const IModuleInfo* info = context ? context->GetProductInfo() : nullptr;
        // Joins the four texts into one log entry, so a single comparison checks title, version,
        // credit and comment in their places. A null context or null description leaves an entry
        // of its own.
        g_log.push_back(info ? std::string(info->GetTitle()) + "|" + info->GetVersion() + "|" +
                                   info->GetCredit() + "|" + info->GetComment()
                             : "no description");
    }
};

class CLoggedProduct : public CTestProduct
{
public:
    CLoggedProduct() { g_log.push_back("product"); }
    ~CLoggedProduct() override { g_log.push_back("product deleted"); }
};

// The title has 33 characters, more than the effect name carries, which the first test relies on.
// The lambdas capture nothing, so they convert to plain function pointers and the record can be
// constexpr.
constexpr SDeliverable kRecord{
    "probe_deliverable",
    VstFourCC('p', 'R', 'b', 'e'),
    25.0,
    {"Torvane's Probe Deliverable Title", "3.2", "Torvane Audio", "https://example.invalid/"},
    []() -> IDSPModule* { return new CLoggedProduct; },
    []() -> IPluginGUI* { return new CProbeGUI; },
};

// Gives no factories, so both stay at their defaults and there is no product to build an effect
// around.
constexpr SDeliverable kWithoutProduct{"probe_without_product", 1, 20.0, {"Nothing", "1", "", ""}};

class DeliverableLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The library's file locations are the process's: keep their per-user folder inside the test's own.
        static const std::filesystem::path s_root =
            std::filesystem::temp_directory_path() / ("deliverable_library_" + std::to_string(getpid()));
        std::filesystem::create_directories(s_root);
        setenv("XDG_CONFIG_HOME", s_root.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        // The path is built again from the process id because s_root is visible only inside
        // SetUpTestSuite. Both expressions must stay alike, or the folder is left on disk.
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("deliverable_library_" + std::to_string(getpid())));
    }
    void SetUp() override
    {
        g_log.clear();
        g_libraryHostVersion = 2400;
    }
};
} // namespace

TEST_F(DeliverableLibrary, MakesOneEffectPerCallFromItsRecord)
{
    const CDeliverableLibrary library(kRecord);
    EXPECT_STREQ(library.GetProductInfo().GetVersion(), "3.2");

    AEffect* effect = library.CreateEffect(&Host);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, VstFourCC('p', 'R', 'b', 'e'));
    char name[64] = {};
    effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
    // 23 of the 33 characters arrive; with the terminating zero they fill 24 bytes, well inside
    // the buffer.
    EXPECT_STREQ(name, "Torvane's Probe Deliver");
    // The editor is made first, then the product, and the editor sees the record's description.
    EXPECT_EQ(g_log, (std::vector<std::string>{"gui", "product",
                                               "Torvane's Probe Deliverable Title|3.2|Torvane Audio|"
                                               "https://example.invalid/"}));

    AEffect* second = library.CreateEffect(&Host);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, effect);
    // Closing destroys the effect along with its editor and product, so neither pointer may be
    // used afterwards. Two effects closed give two deletions of each kind.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gui deleted"), 2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "product deleted"), 2);
}

TEST_F(DeliverableLibrary, AHostWithoutVersionGetsNothingAndLeavesNothingBehind)
{
    const CDeliverableLibrary library(kRecord);
    g_libraryHostVersion = 0;
    EXPECT_EQ(library.CreateEffect(&Host), nullptr);
    EXPECT_EQ(library.CreateEffect(nullptr), nullptr);
    // Compares creations with deletions instead of a fixed number, so the check holds whether the
    // refusal comes before or after the objects are made.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gui"),
              std::count(g_log.begin(), g_log.end(), "gui deleted"));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "product"),
              std::count(g_log.begin(), g_log.end(), "product deleted"));
}

TEST_F(DeliverableLibrary, ARecordWithoutProductMakesNoEffect)
{
    const CDeliverableLibrary library(kWithoutProduct);
    EXPECT_EQ(library.CreateEffect(&Host), nullptr);
}

TEST(DeliverableRecord, NamesCompareAsText)
{
    // Checked at compile time: equal names, a name that is a prefix of the other in either order,
    // and two names of the same length with different endings.
    static_assert(SameLibraryName("quadrell_ms", "quadrell_ms"));
    static_assert(!SameLibraryName("quadrell_ms", "quadrell_m"));
    static_assert(!SameLibraryName("quadrell_m", "quadrell_ms"));
    static_assert(!SameLibraryName("quadrell_st", "quadrell_ms"));
    // The record names no profile, so this pins the default that such records get.
    EXPECT_EQ(kRecord.profile, &GenerationProfiles::Current);
}
