/*
 * Checks how the file paths of a product are put together from a data folder and a per-user
 * folder. With both folders given, the paths are plain joins; without arguments, the folders come
 * from the module's own location and from XDG_CONFIG_HOME or HOME, and the user folder is created.
 * For the second case a fixture works out the expected names by itself and makes a scratch folder,
 * while a helper restores the environment afterwards.
 */
#include "core/CProductPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
TEST(CProductPathsTest, SixPathsUnderTheGivenFolders)
{
    CProductPaths paths("/opt/plugins/Eq data", "/home/u/.config/Torvane Audio/Eq");
    EXPECT_STREQ("/opt/plugins/Eq data/Model/model.model", paths.GetModelPath());
    EXPECT_STREQ("/opt/plugins/Eq data/Model/shared.model", paths.GetSharedModelPath());
    EXPECT_STREQ("/opt/plugins/Eq data/manual.pdf", paths.GetManualPath());
    EXPECT_STREQ("/home/u/.config/Torvane Audio/Eq/global.pref", paths.GetGlobalPrefsPath());
    EXPECT_STREQ("/opt/plugins/Eq data/Skins/default.xml", paths.GetDefaultSkinPath());
    EXPECT_STREQ("/opt/plugins/Eq data/Presets/factory.presets", paths.GetFactoryPresetsPath());
    EXPECT_STREQ("/opt/plugins/Eq data", paths.GetDataFolder());
}

TEST(CProductPathsTest, SeparatorOnlyWhereNeeded)
{
    CProductPaths trailing("/d/", "/u/");
    EXPECT_STREQ("/d/Model/model.model", trailing.GetModelPath());
    EXPECT_STREQ("/u/global.pref", trailing.GetGlobalPrefsPath());

    // No slash is put after an empty folder, so the data paths stay relative instead of starting
    // at the root.
    CProductPaths empty("", "");
    EXPECT_STREQ("Model/model.model", empty.GetModelPath());
    EXPECT_STREQ("manual.pdf", empty.GetManualPath());
    EXPECT_STREQ("", empty.GetGlobalPrefsPath()) << "no per-user folder, no preferences file";
}

/** Sets environment variables for one test and restores them afterwards. */
class CEnvironment
{
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copied before the change, because setenv and unsetenv may invalidate the pointer from
        // getenv. The flag tells a variable that was unset from one set to an empty string, as
        // both are saved with an empty value.
        m_saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    ~CEnvironment()
    {
        // Backwards, so that the oldest record of a variable set twice is written last: going from
        // A to B to C saves A, then B, and restores B, then A.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->existed)
            {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            }
            else
            {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved
    {
        std::string name;
        bool existed;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

class CProductPathsOfThisModule : public ::testing::Test
{
protected:
    CProductPathsOfThisModule()
    {
        // mkdtemp writes the final name into this array, so it cannot be a string literal. On
        // failure root stays empty, which the tests check first.
        char pattern[] = "/tmp/productpaths_XXXXXX";
        root = mkdtemp(pattern) != nullptr ? pattern : "";
        // The framework is linked into this test program, so the program is the module.
        char buffer[PATH_MAX] = {};
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        const std::string program(buffer, length > 0 ? static_cast<size_t>(length) : 0);
        // The folder keeps its trailing slash: "/b/tests.bin" gives "/b/" here and "tests" as the
        // base name.
        folder = program.substr(0, program.rfind('/') + 1);
        baseName = program.substr(program.rfind('/') + 1);
        // Only the last extension goes, so "a.b.c" becomes "a.b"; a name without a dot is kept
        // whole.
        baseName = baseName.substr(0, baseName.rfind('.') == std::string::npos ? baseName.size()
                                                                               : baseName.rfind('.'));
    }
    ~CProductPathsOfThisModule() override
    {
        if (!root.empty())
        {
            EXPECT_EQ(0, std::system(("rm -rf '" + root + "'").c_str()));
        }
    }

    static bool IsFolder(const std::string& path)
    {
        struct stat info = {};
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::string root;
    std::string folder;
    std::string baseName;
    // Members are destroyed after the destructor body, so the variables are restored once the
    // scratch folder has been removed.
    CEnvironment environment;
};

TEST_F(CProductPathsOfThisModule, DataFolderBesideTheModuleAndUserFolderUnderXdgConfigHome)
{
    ASSERT_FALSE(root.empty());
    // Nothing creates this folder beforehand, so the class has to make each level from here down.
    const std::string config = root + "/config";
    environment.Set("XDG_CONFIG_HOME", config.c_str());
    CProductPaths paths;

    EXPECT_EQ(folder + baseName + " data", paths.GetDataFolder());
    EXPECT_EQ(folder + baseName + " data/Skins/default.xml", paths.GetDefaultSkinPath());
    const std::string user = config + "/Torvane Audio/" + baseName;
    EXPECT_EQ(user, paths.GetUserFolder());
    EXPECT_EQ(user + "/global.pref", paths.GetGlobalPrefsPath());
    EXPECT_TRUE(IsFolder(user)) << "the per-user folder chain is created";

    CProductPaths again;
    EXPECT_EQ(user, again.GetUserFolder()) << "an existing folder is no error";
}

TEST_F(CProductPathsOfThisModule, RelativeXdgConfigHomeFallsBackToHomeConfig)
{
    ASSERT_FALSE(root.empty());
    // A relative value is passed over as if it were unset. HOME points into the scratch folder so
    // that the fallback does not write to the real home folder.
    environment.Set("XDG_CONFIG_HOME", "relative/config");
    environment.Set("HOME", root.c_str());
    CProductPaths paths;
    const std::string user = root + "/.config/Torvane Audio/" + baseName;
    EXPECT_EQ(user, paths.GetUserFolder());
    EXPECT_TRUE(IsFolder(user));
}

} // namespace
