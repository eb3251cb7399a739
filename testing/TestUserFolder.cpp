// Linked into every test program: before anything else of the program runs, the user's configuration folder
// ($XDG_CONFIG_HOME) becomes a fresh temporary folder of this process, removed when the process ends. Global
// preferences and product folders that the tests (and the plug-ins and programs they start, which inherit the
// variable) write land there: never in the user's own folder, and never read by a later run.

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
class CTestUserFolder
{
public:
    CTestUserFolder() : m_owner(::getpid())
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
        pattern += "/torvane-test-config-XXXXXX";
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        if (::mkdtemp(path.data()) != nullptr)
        {
            m_path = path.data();
            ::setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
        }
        else
        {
            // No folder of its own: a relative value makes every library go without a per-user folder
            // rather than into the user's.
            ::setenv("XDG_CONFIG_HOME", "no-user-folder-in-tests", 1);
        }
    }
    ~CTestUserFolder()
    {
        // A forked child that exits leaves the folder to the test program.
        if (!m_path.empty() && ::getpid() == m_owner)
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    CTestUserFolder(const CTestUserFolder&) = delete;
    CTestUserFolder& operator=(const CTestUserFolder&) = delete;

private:
    pid_t m_owner;
    std::string m_path;
};

/** Before the program's own static objects, so that none of them sees the user's folder. */
__attribute__((constructor(101))) void MakeTestUserFolder()
{
    static CTestUserFolder folder;
}
} // namespace
