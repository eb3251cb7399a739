/*
 * Checks how a code address is resolved to the loaded module that contains it, giving a handle, a
 * full path and a bare file name. The program's own path, read from the proc file system, is the
 * reference for the first test; a function of the maths library serves as an address elsewhere,
 * and a null address as one without a module.
 */
#include "core/CModuleFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace
{
std::string ProgramPath()
{
    // One byte is held back because readlink writes no terminator; a failed call returns -1 and
    // gives an empty string.
    char buffer[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

TEST(CModuleFileTest, TheFrameworkModuleIsTheFileThatHoldsThisCode)
{
    // The framework is linked statically into this program, as into each plug-in library.
    const CModuleFile module = CModuleFile::FromAddress();
    EXPECT_NE(nullptr, module.GetHandle());
    EXPECT_EQ(ProgramPath(), module.GetPath());
    const std::string path = ProgramPath();
    EXPECT_EQ(path.substr(path.rfind('/') + 1), module.GetFileName().GetText());

    const CModuleFile local = CModuleFile::FromAddress(reinterpret_cast<const void*>(&ProgramPath));
    EXPECT_EQ(module.GetHandle(), local.GetHandle());
}

TEST(CModuleFileTest, AnAddressInASharedLibraryNamesThatLibrary)
{
    // RTLD_DEFAULT searches what is already loaded, so the program must link the library
    // dynamically.
    const void* function = dlsym(RTLD_DEFAULT, "cos");
    ASSERT_NE(nullptr, function);
    const CModuleFile module = CModuleFile::FromAddress(function);
    ASSERT_NE(nullptr, module.GetHandle());
    EXPECT_NE(CModuleFile::FromAddress().GetHandle(), module.GetHandle());
    EXPECT_EQ('/', module.GetPath()[0]);
    EXPECT_NE(nullptr, std::strstr(module.GetFileName().GetText(), "libm"));
}

TEST(CModuleFileTest, NoModuleGivesAnEmptyRecord)
{
    const CModuleFile none = CModuleFile::FromAddress(nullptr);
    EXPECT_EQ(nullptr, none.GetHandle());
    EXPECT_STREQ("", none.GetPath());
    EXPECT_STREQ("", none.GetFileName().GetText());
    EXPECT_STREQ("", CModuleFile().GetFileName().GetText());
}
} // namespace
