// The manual and the maker's pages: what ShellExecuteA is asked to start
// (the headless backend records the argument vectors and starts nothing).

#include "gui/editor/ShellPages.h"

#include "EditorActionsTestSupport.h"
#include "core/CProductPaths.h"
#include "gui/editor/MakerWebSite.h"

#include <fstream>

namespace
{
using namespace editor_actions_test;
// One inner vector per started program, with the program's name first and its arguments after it.
typedef std::vector<std::vector<std::string>> CStartedPrograms;

class ShellPagesTest : public CHostTest
{
};

// Each address is tried with both pages, which must agree: either both open on the same site or
// neither starts anything.
TEST_F(ShellPagesTest, WebPagesOpenOnTheSiteOfTheDescriptionsAddressOnly)
{
    struct SCase
    {
        const char* address;
        const char* site; // null: no page opens
        const char* host;
    };
    const SCase cases[] = {
        {"https://torvane.audio/brenmoor", "https://torvane.audio", "torvane.audio"},
        {"https://torvane.audio/", "https://torvane.audio", "torvane.audio"},
        {"HTTP://example.org:8080?x#y", "HTTP://example.org:8080", "example.org:8080"},
        {"https://torvane.audio", "https://torvane.audio", "torvane.audio"},
        {"ftp://torvane.audio/", nullptr, nullptr},
        {"javascript:alert(1)", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"https:///path", nullptr, nullptr},
        {"https://user@torvane.audio/", nullptr, nullptr},
        {"https://torvane audio/", nullptr, nullptr},
        {"torvane.audio", nullptr, nullptr},
        {"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Clears the programs recorded for the previous address, so the comparison below sees
        // those of this address alone.
        headless::Reset();
        CDescription description("Brenmoor", "1.4", c.address);
        CContext context;
        context.description = &description;
        const bool opens = c.site != nullptr;
        const EShellOpen outcome = opens ? EShellOpen::Opened : EShellOpen::NothingToOpen;
        EXPECT_EQ(outcome, OpenWebsite(context).outcome) << (c.address ? c.address : "null");
        EXPECT_EQ(outcome, OpenSkinsPage(context).outcome) << (c.address ? c.address : "null");
        const CStartedPrograms expected =
            opens ? CStartedPrograms{{"xdg-open", std::string(c.site) + "/?plugin"},
                                     {"xdg-open", std::string(c.site) + "/Skins/?plugin"}}
                  : CStartedPrograms{};
        EXPECT_EQ(expected, headless::StartedProcesses()) << (c.address ? c.address : "null");
        SMakerWebSite site;
        // Fatal on a mismatch, so the host is compared only after a lookup that succeeded.
        ASSERT_EQ(opens, GetMakerWebSite(&description, site));
        if (opens)
        {
            EXPECT_EQ(c.host, site.host);
        }
    }
    headless::Reset();
    // Here the description itself is null, unlike the last table row, where a description returns
    // a null address.
    CContext withoutDescription;
    EXPECT_EQ(EShellOpen::NothingToOpen, OpenWebsite(withoutDescription).outcome);
    EXPECT_EQ(EShellOpen::NothingToOpen, OpenSkinsPage(withoutDescription).outcome);
    EXPECT_TRUE(headless::StartedProcesses().empty());
}

TEST_F(ShellPagesTest, TheManualOpensOnlyWhenItIsThere)
{
    // The space in the folder's name shows that the path reaches the opener as a single argument.
    const std::string data = (folder / "quadrell_ms data").string();
    std::filesystem::create_directories(data);
    CProductPaths paths(data.c_str(), "");
    CContext context;
    EXPECT_FALSE(ManualExists(context)) << "no product paths";
    EXPECT_EQ(EShellOpen::NothingToOpen, OpenManual(context).outcome);
    context.paths = &paths;
    EXPECT_FALSE(ManualExists(context)) << "no manual.pdf yet";
    EXPECT_EQ(EShellOpen::NothingToOpen, OpenManual(context).outcome);
    std::filesystem::create_directories(data + "/manual.pdf");
    EXPECT_FALSE(ManualExists(context)) << "a folder is no manual";
    EXPECT_EQ(EShellOpen::NothingToOpen, OpenManual(context).outcome);
    EXPECT_TRUE(headless::StartedProcesses().empty());

    // The folder has to go first, since a file cannot be created under a name that a folder holds.
    std::filesystem::remove(data + "/manual.pdf");
    std::ofstream(data + "/manual.pdf") << "%PDF";
    EXPECT_TRUE(ManualExists(context));
    EXPECT_EQ(EShellOpen::Opened, OpenManual(context).outcome);
    // A single entry also confirms that the earlier attempts started nothing. The extra
    // parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((CStartedPrograms{{"xdg-open", data + "/manual.pdf"}}), headless::StartedProcesses());
}

TEST_F(ShellPagesTest, WithoutAnOpenerEachPageIsNotStartedAndNamesWhatToOpenByHand)
{
    const std::string data = (folder / "quadrell_ms data").string();
    std::filesystem::create_directories(data);
    std::ofstream(data + "/manual.pdf") << "%PDF";
    CProductPaths paths(data.c_str(), "");
    CDescription description("Brenmoor", "1.4", "https://torvane.audio/brenmoor");
    CContext context;
    context.paths = &paths;
    context.description = &description;
    // Starts fail from here on but are still recorded, which the count at the end relies on.
    headless::FailProcessStarts();
    // A braced list is evaluated from left to right, so opened[k] belongs to targets[k].
    const SShellOpen opened[] = {OpenWebsite(context), OpenSkinsPage(context), OpenManual(context)};
    const char* const targets[] = {"https://torvane.audio/?plugin", "https://torvane.audio/Skins/?plugin",
                                   "/manual.pdf"};
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(EShellOpen::NotStarted, opened[k].outcome) << targets[k];
        // The first two targets are complete addresses; the manual's is its full path, so the data
        // folder is put in front of "/manual.pdf".
        EXPECT_EQ(k < 2 ? targets[k] : data + targets[k], opened[k].target);
    }
    EXPECT_EQ(3u, headless::StartedProcesses().size()) << "each was tried";
}
} // namespace
