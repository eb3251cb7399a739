/*
 * Checks path handling both on text alone and against real folders. The text tests pass literal
 * paths to calls that either edit a CTextString in place or return a new one, and compare the
 * exact spelling that comes back. The lookup and user-folder tests build a temporary tree with
 * mkdtemp, query it and remove it at the end, so they need a writable /tmp. The user-folder test
 * also changes XDG_CONFIG_HOME for the whole process and puts it back before it ends.
 */
#include "core/CFilePath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Normalize edits its argument, so the helper works on its own copy. Returning std::string copies
// the text before the local path is destroyed and makes EXPECT_EQ compare contents instead of
// pointers.
std::string Normalized(const char* text)
{
    CTextString path(text);
    CFilePath::Normalize(path);
    return path.GetText();
}

std::string Parent(const char* text)
{
    CTextString path(text);
    CFilePath::ToParentFolder(path);
    return path.GetText();
}
} // namespace

TEST(CFilePathTest, NormalizeJoinsComponentsWithSingleSlashes)
{
    // Backslashes turn into slashes and a run of separators shrinks to one, even at the start:
    // "//server/share/x" loses its double slash. A single trailing slash is kept, so "a//" becomes
    // "a/", and nothing is added to "abc".
    const struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        {"C:/a//b/", "C:/a/b/"},
        {"C:\\a\\\\b\\", "C:/a/b/"},
        {"abc", "abc"},
        {"/a/b", "/a/b"},
        {"\\a\\b", "/a/b"},
        {"//server/share/x", "/server/share/x"},
        {"a\\b/c", "a/b/c"},
        {"", ""},
        {"/", "/"},
        {"///", "/"},
        {"a//", "a/"},
        {"Skins\\My Skin\\skin.xml", "Skins/My Skin/skin.xml"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, Normalized(c.input)) << c.input;
    }
}

TEST(CFilePathTest, FolderBaseNameAndAbsoluteness)
{
    // The folder keeps its trailing slash, so a file name can be appended directly. A bare name
    // has no folder and gives an empty text, as null does.
    EXPECT_STREQ("/data/Skins/", CFilePath::GetFolder("/data/Skins/default.xml").GetText());
    EXPECT_STREQ("", CFilePath::GetFolder("default.xml").GetText());
    EXPECT_STREQ("/", CFilePath::GetFolder("/x").GetText());
    EXPECT_STREQ("", CFilePath::GetFolder(nullptr).GetText());

    // Only the last extension is cut: "a.b.c" gives "a.b". A file name without a dot gives an
    // empty text, not the name itself, so callers have to handle that case.
    EXPECT_STREQ("Eq", CFilePath::GetBaseName("/Plugins/Eq.so").GetText());
    EXPECT_STREQ("a.b", CFilePath::GetBaseName("/x.y/a.b.c").GetText());
    EXPECT_STREQ("", CFilePath::GetBaseName("/x.y/noext").GetText());

    EXPECT_TRUE(CFilePath::IsAbsolute("/a"));
    EXPECT_TRUE(CFilePath::IsAbsolute("/"));
    EXPECT_FALSE(CFilePath::IsAbsolute("a/b"));
    // Only a leading slash makes a path absolute; a drive letter does not.
    EXPECT_FALSE(CFilePath::IsAbsolute("C:\\a"));
    EXPECT_FALSE(CFilePath::IsAbsolute(""));
    EXPECT_FALSE(CFilePath::IsAbsolute(nullptr));
}

TEST(CFilePathTest, InsertBeforeExtensionLooksForTheExtensionInTheFileNameOnly)
{
    // Every generation.
    const struct
    {
        const char* path;
        const char* text;
        const char* expected;
    } cases[] = {
        {"/skin/knob.bmp", "_hover", "/skin/knob_hover.bmp"},
        {"skins/green.xml", "_2", "skins/green_2.xml"},
        {"/skin/knob.tar.gz", "_x", "/skin/knob.tar_x.gz"},
        {"/skin/knob", "_hover", "/skin/knob_hover"},
        {"skins.v2/knob", "_2", "skins.v2/knob_2"},
        {"/my.skin/knob.bmp", "_x", "/my.skin/knob_x.bmp"},
        {"knob", "_2", "knob_2"},
        {"skins.v2\\knob", "_2", "skins.v2\\knob_2"},
        {"", "_2", "_2"},
    };
    // The text goes before the last dot that follows the last separator, or to the end if there is
    // none. In "skins.v2\\knob" the backslash counts as a separator, so the folder's dot is passed
    // over, and the backslash itself stays as written.
    for (const auto& c : cases)
    {
        CTextString path(c.path);
        CFilePath::InsertBeforeExtension(path, c.text);
        EXPECT_STREQ(c.expected, path.GetText()) << c.path;
    }
    CTextString untouched("/skin/knob.bmp");
    CFilePath::InsertBeforeExtension(untouched, nullptr);
    EXPECT_STREQ("/skin/knob.bmp", untouched.GetText());
}

TEST(CFilePathTest, ToParentFolderCutsTheLastComponent)
{
    EXPECT_EQ("/a", Parent("/a/b"));
    // A trailing slash is not a component of its own: "/a/b/" loses "b" just as "/a/b" does.
    EXPECT_EQ("/a", Parent("/a/b/"));
    EXPECT_EQ("C:", Parent("C:\\a"));
    // A component directly below the root is not cut, nor is a lone name. A loop that climbs with
    // ToParentFolder therefore has to stop once the path no longer changes.
    EXPECT_EQ("/a", Parent("/a"));
    EXPECT_EQ("a", Parent("a/b"));
    EXPECT_EQ("abc", Parent("abc"));
    EXPECT_EQ("/", Parent("/"));
}

TEST(CFilePathTest, MakeAbsoluteAndMakeRelative)
{
    CTextString relative("Skins/x.xml");
    EXPECT_TRUE(CFilePath::MakeAbsolute(relative, "/d"));
    EXPECT_STREQ("/d/Skins/x.xml", relative.GetText());

    // Only the base is normalized, "/d//e/" to "/d/e/"; the relative part keeps its backslash.
    CTextString keepsItsForm("Skins\\x.xml");
    EXPECT_TRUE(CFilePath::MakeAbsolute(keepsItsForm, "/d//e/"));
    EXPECT_STREQ("/d/e/Skins\\x.xml", keepsItsForm.GetText());

    // False means that the path was already absolute and has been left as it was.
    CTextString absolute("/abs/x.xml");
    EXPECT_FALSE(CFilePath::MakeAbsolute(absolute, "/d"));
    EXPECT_STREQ("/abs/x.xml", absolute.GetText());

    // The base matches without regard to case, while the remaining part keeps its own spelling.
    CTextString inside("/Plugins/Eq data/Skins/My.xml");
    EXPECT_TRUE(CFilePath::MakeRelative(inside, "/plugins/eq data"));
    EXPECT_STREQ("Skins/My.xml", inside.GetText());

    CTextString trailing("/Plugins//Eq data/Skins/My.xml");
    EXPECT_TRUE(CFilePath::MakeRelative(trailing, "/Plugins/Eq data/"));
    EXPECT_STREQ("Skins/My.xml", trailing.GetText());

    CTextString outside("/Other/x.xml");
    EXPECT_FALSE(CFilePath::MakeRelative(outside, "/Plugins"));
    EXPECT_STREQ("/Other/x.xml", outside.GetText());

    // "/Plugins" is a textual prefix here but names another folder, so a match has to end at a
    // component boundary.
    CTextString similarPrefix("/Plugins2/x.xml");
    EXPECT_FALSE(CFilePath::MakeRelative(similarPrefix, "/Plugins"));

    // An empty base must not count as a prefix of every path.
    CTextString noBase("/abs/x.xml");
    EXPECT_FALSE(CFilePath::MakeRelative(noBase, ""));
    EXPECT_STREQ("/abs/x.xml", noBase.GetText());
}

TEST(CFilePathTest, FindExistingFallsBackToCaseInsensitiveComponents)
{
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/cfilepath_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string root = pattern;
    ASSERT_EQ(0, mkdir((root + "/Images").c_str(), 0700));
    FILE* file = fopen((root + "/Images/Knob.bmp").c_str(), "w");
    ASSERT_NE(nullptr, file);
    fclose(file);

    CTextString found;
    EXPECT_TRUE(CFilePath::FindExisting((root + "/Images/Knob.bmp").c_str(), found));
    EXPECT_EQ(root + "/Images/Knob.bmp", found.GetText());

    // The previous call left the right answer in the variable; overwriting it proves that the next
    // call really writes its result.
    found.Assign("unchanged");
    EXPECT_TRUE(CFilePath::FindExisting((root + "/images/KNOB.BMP").c_str(), found));
    EXPECT_EQ(root + "/Images/Knob.bmp", found.GetText());

    // Backslashes and wrong case in two components are resolved together. The result has slashes
    // and the names as they are on disk.
    EXPECT_TRUE(CFilePath::FindExisting((root + "\\IMAGES\\knob.bmp").c_str(), found));
    EXPECT_EQ(root + "/Images/Knob.bmp", found.GetText());

    // The folder as written, only the file's case differs.
    EXPECT_TRUE(CFilePath::FindExisting((root + "/Images/kNoB.bmp").c_str(), found));
    EXPECT_EQ(root + "/Images/Knob.bmp", found.GetText());
    EXPECT_FALSE(CFilePath::FindExisting((root + "/Images/missing.bmp").c_str(), found));

    EXPECT_FALSE(CFilePath::FindExisting((root + "/images/missing.bmp").c_str(), found));
    EXPECT_FALSE(CFilePath::FindExisting("", found));
    EXPECT_FALSE(CFilePath::FindExisting(nullptr, found));

    // rmdir removes only empty folders, so the order is file, subfolder, root.
    unlink((root + "/Images/Knob.bmp").c_str());
    rmdir((root + "/Images").c_str());
    rmdir(root.c_str());
}

TEST(CFilePathTest, FindExistingSeesFilesAddedToAFolderItLookedInBefore)
{
    char pattern[] = "/tmp/cfilepath_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern;
    // A failed ASSERT inside the lambda returns from the lambda only, which is also why it has to
    // return void.
    auto touch = [&folder](const char* name)
    {
        FILE* file = fopen((folder + "/" + name).c_str(), "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
    };
    touch("Knob.bmp");
    // A folder last changed a while ago, as installed skins are.
    const timespec past[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    // This has to follow the first touch, because creating a file sets the folder's modification
    // time to now. The second touch then moves that time from a minute ago to the present.
    ASSERT_EQ(0, utimensat(AT_FDCWD, folder.c_str(), past, 0));

    CTextString found;
    EXPECT_TRUE(CFilePath::FindExisting((folder + "/KNOB.BMP").c_str(), found));
    EXPECT_EQ(folder + "/Knob.bmp", found.GetText());
    // A miss must not stick: the same query has to succeed once the file exists.
    EXPECT_FALSE(CFilePath::FindExisting((folder + "/SLIDER.BMP").c_str(), found));
    touch("Slider.bmp");
    EXPECT_TRUE(CFilePath::FindExisting((folder + "/SLIDER.BMP").c_str(), found));
    EXPECT_EQ(folder + "/Slider.bmp", found.GetText());
    unlink((folder + "/Knob.bmp").c_str());
    // A hit must not stick either, although this name was found before.
    EXPECT_FALSE(CFilePath::FindExisting((folder + "/KNOB.BMP").c_str(), found));

    unlink((folder + "/Slider.bmp").c_str());
    rmdir(folder.c_str());
}
TEST(CFilePathTest, ModuleDataFolderBesideTheLibrary)
{
    // The last extension is replaced by " data", so "/p/a.b.so" gives "/p/a.b data". An empty path
    // stays empty instead of becoming " data".
    EXPECT_STREQ("/usr/lib/vst/Eq data", CFilePath::GetModuleDataFolder("/usr/lib/vst/Eq.so").GetText());
    EXPECT_STREQ("/p/a.b data", CFilePath::GetModuleDataFolder("/p/a.b.so").GetText());
    EXPECT_STREQ("/p/plugin data", CFilePath::GetModuleDataFolder("/p/plugin").GetText());
    EXPECT_STREQ("", CFilePath::GetModuleDataFolder("").GetText());

    // The library holding this code is this test program.
    char buffer[4096] = {};
    // readlink adds no terminator; reading one byte less than the zeroed buffer holds leaves one
    // in place. The comparison below expects the whole program path plus " data", so the test
    // program's own name must have no extension.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(buffer) + " data", CFilePath::GetModuleDataFolder().GetText());
}

TEST(CFilePathTest, UserDataFolderIsCreatedUnderTheConfigurationFolder)
{
    char pattern[] = "/tmp/filepath_user_XXXXXX";
    const std::string root = mkdtemp(pattern);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // A later setenv may invalidate the pointer from getenv, so the value is copied now.
    // Afterwards the pointer only tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);

    // The "config" folder does not exist yet, so the call has to create the missing parents too.
    // Of the library path only the base name counts, which is why "/x/Eq.so" gives the same folder
    // below.
    const CTextString folder = CFilePath::GetUserDataFolder("Torvane Audio", "/usr/lib/vst/Eq.so");
    EXPECT_EQ(root + "/config/Torvane Audio/Eq", folder.GetText());
    struct stat info = {};
    EXPECT_TRUE(stat(folder.GetText(), &info) == 0 && S_ISDIR(info.st_mode));
    EXPECT_STREQ(folder.GetText(), CFilePath::GetUserDataFolder("Torvane Audio", "/x/Eq.so").GetText())
        << "an existing folder is no error";

    if (previous)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(0, std::system(("rm -rf '" + root + "'").c_str()));
}
