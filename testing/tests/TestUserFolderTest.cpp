// The test support's per-user folder, as every test program gets it.

#include "core/CProductPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(TestUserFolder, EveryTestRunsWithAFreshTemporaryConfigurationFolderOfItsOwn)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(nullptr, config);
    const std::filesystem::path folder(config);
    ASSERT_TRUE(folder.is_absolute()) << config;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << config;
    EXPECT_EQ(0u, folder.filename().string().rfind("torvane-test-config-", 0)) << config;
    if (const char* home = std::getenv("HOME"))
    {
        const std::string own = std::filesystem::path(home).lexically_normal().string();
        EXPECT_NE(0u, folder.lexically_normal().string().rfind(own + "/.config", 0)) << config;
    }
    // What the libraries take as the user's folder lies inside it.
    const std::string user = CProductPaths::GetUserConfigFolder().GetText();
    EXPECT_EQ(folder.lexically_normal(), std::filesystem::path(user).lexically_normal());
}
