#include "gui/skin/CSkinImageFiles.h"

#include "core/IMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace drawing_test;

namespace
{

// Gives the test a fresh folder holding one 64 x 3200 bitmap, together with the cache that the
// image loader works on.
class CSkinImageFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
        strip = folder + "/knob.bmp";
        ASSERT_TRUE(WriteBmp24(strip, 64, 3200, StripColour));
    }

    std::string folder;
    std::string strip;
    CGUIResources cache;
};

// Keeps level and text of each message in order of arrival and ignores the third argument.
struct RecordingLog : IMessageLog
{
    void Add(int32_t level, const char* text, uint32_t) override { lines.emplace_back(level, text); }
    std::vector<std::pair<int32_t, std::string>> lines;
};

TEST_F(CSkinImageFilesTest, SkinFilesResolveInsideTheFolderAndFailVisibly)
{
    ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0700), 0);
    ASSERT_TRUE(WriteBmp24(folder + "/Images/Button.bmp", 4, 4, [](int, int) { return 0x00FF00u; }));
    ASSERT_TRUE(WriteBmp24(folder + "/Images/broken.bmp", 4, 4, [](int, int) { return 0u; }));
    // 30 bytes cannot hold even the 48 bytes of 4 x 4 pixels at 24 bits, so the file is found but
    // cannot be loaded.
    ASSERT_EQ(truncate((folder + "/Images/broken.bmp").c_str(), 30), 0);
    RecordingLog log;
    CSkinImageFiles files(folder.c_str(), cache, &log);

    CTextString path;
    EXPECT_TRUE(files.Resolve("images/BUTTON.BMP", path));
    EXPECT_EQ(std::string(path.GetText()), folder + "/Images/Button.bmp");
    EXPECT_TRUE(files.Resolve("Images\\Button.bmp", path));
    EXPECT_FALSE(files.Resolve("../knob.bmp", path));
    EXPECT_FALSE(files.Resolve("Images/../../etc/passwd", path));
    // This file does lie in the folder; it is refused because the name is an absolute path.
    EXPECT_FALSE(files.Resolve(strip.c_str(), path));
    // The name exists but is a directory, not a file.
    EXPECT_FALSE(files.Resolve("Images", path));

    std::unique_ptr<IGUIBitmap> found(files.GetImage("images/button.bmp"));
    EXPECT_EQ(found->GetSize(), (SGUISize{4, 4}));
    // Still empty after four refused names: Resolve reports failure by its result alone and logs
    // nothing.
    EXPECT_TRUE(log.lines.empty());

    for (const char* name : {"missing.bmp", "Images/broken.bmp"})
    {
        std::unique_ptr<IGUIBitmap> placeholder(files.GetImage(name));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->GetSize(), (SGUISize{16, 16}));
        // Opaque magenta, so a missing picture stands out on screen instead of leaving a null
        // pointer or a blank.
        EXPECT_EQ(Pixel32(*placeholder, 0, 0), 0xFFFF00FFu);
    }
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, IMessageLog::LEVEL_ERROR);
    EXPECT_NE(log.lines[0].second.find("missing.bmp"), std::string::npos);
    EXPECT_NE(log.lines[1].second.find("broken.bmp"), std::string::npos);

    // A missing mask costs one log line, but the picture itself is still returned at its full
    // size.
    std::unique_ptr<IGUIBitmap> unmasked(files.GetImage("knob.bmp", "nomask.bmp"));
    EXPECT_EQ(unmasked->GetSize(), (SGUISize{64, 3200}));
    EXPECT_EQ(log.lines.size(), 3u);

    CTextString name;
    EXPECT_TRUE(files.FormatImageName("knob%02d.bmp", 7, name));
    EXPECT_STREQ(name.GetText(), "knob07.bmp");
    // The pattern may hold just one integer conversion: %s would treat the number 7 as a pointer,
    // and a second %d would have no argument. Each refusal adds a log line, 3 + 2 = 5.
    EXPECT_FALSE(files.FormatImageName("knob%s.bmp", 7, name));
    EXPECT_FALSE(files.FormatImageName("knob%d%d.bmp", 7, name));
    EXPECT_EQ(log.lines.size(), 5u);
}

} // namespace
