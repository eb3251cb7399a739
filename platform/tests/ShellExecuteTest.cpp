// ShellExecuteA: which targets it opens, the argument vector it starts
// (recorded by the test backend, never run), and the detached start itself.

#include "WindowTest.h"

#include "platform/wm/WindowManager.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Gives each test a new temporary folder with one small existing file in it, so that real paths
// can be opened without relying on what the machine has installed.
class ShellExecuteTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/platform_shell_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        manual = folder + "/manual.pdf";
        std::ofstream(manual) << "%PDF";
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }

    // ShellExecuteA reports through an HINSTANCE that is a number and not a handle: above 32 means
    // started, anything else is an error code.
    static INT_PTR Open(const char* verb, const char* file, const char* parameters = nullptr)
    {
        return reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, verb, file, parameters, nullptr, SW_SHOWNORMAL));
    }

    std::string folder;
    std::string manual;
};

TEST_F(ShellExecuteTest, OnlyWebAddressesAndExistingFilesAreOpenedWithXdgOpen)
{
    struct Case
    {
        std::string verb;
        std::string file;
        std::string parameters;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"open", "https://example.org/?plugin", "", 33},
        {"", "HTTP://example.org/Skins/?plugin", "", 33},
        {"open", manual, "", 33},
        {"open", "ftp://example.org/", "", SE_ERR_FNF},
        {"open", "javascript:alert(1)", "", SE_ERR_FNF},
        {"open", "file://" + manual, "", SE_ERR_FNF},
        {"open", "https://", "", SE_ERR_FNF},
        {"open", "https://example.org/a b", "", SE_ERR_FNF},
        {"open", "https://example.org/\n--help", "", SE_ERR_FNF},
        {"open", "manual.pdf", "", SE_ERR_FNF},
        {"open", folder + "/missing.pdf", "", SE_ERR_FNF},
        {"open", "$(touch " + folder + "/owned)", "", SE_ERR_FNF},
        {"open", "/dev/null", "", SE_ERR_FNF},
        {"open", folder, "", SE_ERR_ACCESSDENIED},
        {"open", "", "", SE_ERR_FNF},
        {"edit", manual, "", SE_ERR_NOASSOC},
        {"open", "https://example.org/", "--new-window", SE_ERR_ACCESSDENIED},
    };
    std::vector<std::vector<std::string>> expectedStarts;
    for (const Case& c : cases)
    {
        // An empty verb or parameter string in the table is passed as a null pointer, while an
        // empty file name is passed as it stands.
        INT_PTR result = Open(c.verb.empty() ? nullptr : c.verb.c_str(), c.file.c_str(),
                              c.parameters.empty() ? nullptr : c.parameters.c_str());
        // The 33 in the table marks success; the call may answer any value above 32. Three rows
        // are accepted, so three starts are expected, in table order.
        if (c.expected > 32)
        {
            EXPECT_GT(result, 32) << c.file;
            expectedStarts.push_back({"xdg-open", c.file});
        }
        else
        {
            EXPECT_EQ(result, c.expected) << c.file;
        }
    }
    // Comparing the whole list shows both that an accepted target arrives as one unchanged
    // argument and that a refused one starts nothing.
    EXPECT_EQ(headless::StartedProcesses(), expectedStarts);
    // The file could appear if a shell had expanded the $(touch ...) target.
    EXPECT_FALSE(std::filesystem::exists(folder + "/owned"));
}

TEST_F(ShellExecuteTest, ADetachedProgramGetsItsArgumentsVerbatimAndLeavesNoChild)
{
    // Only here does a program really start: touch, with a name a shell would have split and run.
    const std::string target = folder + "/a b;touch c$(id)&'d'";
    ASSERT_TRUE(wm::StartDetachedProcess({"touch", target}));
    // A detached program leaves nothing to wait on, so the test polls for the file it creates and
    // gives up after 20 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    // The intermediate child was reaped, and the program is the init process's child, not ours.
    int status = 0;
    // -1 with ECHILD means that this process has no child at all; a child still running would give
    // 0, and an unreaped one its process id.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    EXPECT_FALSE(wm::StartDetachedProcess({"no-such-program-anywhere"}));
    EXPECT_FALSE(wm::StartDetachedProcess({folder + "/manual.pdf"})) << "not executable";
    EXPECT_FALSE(wm::StartDetachedProcess({}));
}

} // namespace
