/*
 * Checks how the loader picks image and mask files for a widget's states, cuts strips into frames,
 * builds frame names from a pattern and refuses pictures it cannot use. Several tests set the
 * fixture's probe, a callback that runs for each PROBE element while Build reads the skin, because
 * the functions under test need the live builder and the element's attributes. The probe stores
 * its findings in locals of the test, which are compared once Build has returned. Pictures are
 * written into Folder() before the build, with colours chosen so that a drawn pixel tells where it
 * came from.
 */
#include "gui/skin/SkinStateImages.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CImageBudget.h"
#include "gui/draw/CImageFrames.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Which files an element's state images and their masks come from, and how
// a strip is cut into frames.

namespace
{
using SkinStateImagesTest = SkinTest;

/** Whether two bitmaps are shares of one picture. */
bool SameShare(const IGUIBitmap* first, const IGUIBitmap* second)
{
    // A null pointer or a bitmap that is not IShared casts to null and makes the answer false, so
    // two missing images do not count as the same picture.
    auto* a = dynamic_cast<const IShared*>(first);
    auto* b = dynamic_cast<const IShared*>(second);
    return a != nullptr && b != nullptr && a->GetSharedData() == b->GetSharedData();
}
} // namespace

TEST_F(SkinStateImagesTest, TheWorkedExamplePicksItsFilesForEveryStateAndBothMasks)
{
    // Gives a painter that returns one colour for every pixel; the colour is captured by value, so
    // it outlives this call.
    const auto plain = [](uint32_t colour) { return [colour](int, int) { return colour; }; };
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/knob.bmp", 8, 8, plain(0xFF0000)));
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/knob_hover.bmp", 8, 8, plain(0x00FF00)));
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/knob_mask.bmp", 8, 8, plain(0x808080)));
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/other.bmp", 8, 8, plain(0x0000FF)));

    // Owns what the probe loaded, so that the bitmaps are still there to compare after the build.
    struct SFound
    {
        std::unique_ptr<IGUIBitmap> image;
        std::unique_ptr<IGUIBitmap> mouseMask;
        bool hasAlpha;
    };
    std::map<std::string, SFound> found;
    probe = [&found](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    {
        // The empty suffix is the normal state. Name and suffix together form the key, so the
        // first probe fills "a", "a_disabled", "a_hover" and so on.
        const char* const states[] = {"", "_disabled", "_hover", "_focus", "_pushed"};
        for (const char* state : states)
        {
            SStateImage image = LoadStateImage(builder, attributes, {"image", state});
            found[std::string(attributes->GetAttribute("name")) + state] =
                SFound{std::move(image.image), std::move(image.mouseMask), image.hasAlpha};
        }
    };
    ASSERT_TRUE(
        Build(R"(<SKIN><PROBE name="a" image="knob.bmp"/>)"
              R"(<PROBE name="b" image="knob.bmp" image_hover="other.bmp" image_pushed_mask="nope.bmp"/>)"
              R"(</SKIN>)"));

    const std::string folder = Folder() + "/";
    // The expected pictures come from the same resources object as the skin's. A match therefore
    // means that the builder asked for the same image and mask pair, which equal pixels alone
    // would not show.
    std::unique_ptr<IGUIBitmap> knob(
        resources.GetMaskedBitmap((folder + "knob.bmp").c_str(), (folder + "knob_mask.bmp").c_str()));
    std::unique_ptr<IGUIBitmap> hover(
        resources.GetMaskedBitmap((folder + "knob_hover.bmp").c_str(), (folder + "knob_mask.bmp").c_str()));
    std::unique_ptr<IGUIBitmap> mask(resources.GetBitmap((folder + "knob_mask.bmp").c_str()));
    // The hover state has its own file; the others fall back to knob.bmp; every state is blended with
    // knob_mask.bmp, which is also every state's mouse mask.
    const std::map<std::string, const IGUIBitmap*> expected = {{"a", knob.get()},
                                                               {"a_disabled", knob.get()},
                                                               {"a_hover", hover.get()},
                                                               {"a_focus", knob.get()},
                                                               {"a_pushed", knob.get()}};
    for (const auto& entry : expected)
    {
        // Looked up with at(), which throws for a state the probe did not store, where the index
        // operator would quietly add an empty entry.
        const SFound& state = found.at(entry.first);
        EXPECT_TRUE(SameShare(entry.second, state.image.get())) << entry.first;
        EXPECT_TRUE(state.hasAlpha) << entry.first;
        EXPECT_TRUE(SameShare(mask.get(), state.mouseMask.get())) << entry.first;
    }

    // An attribute names the hover image directly (other_mask.bmp does not exist: no other mask than
    // knob_mask.bmp, found from the base); a mask named directly that does not exist leaves it opaque.
    std::unique_ptr<IGUIBitmap> other(
        resources.GetMaskedBitmap((folder + "other.bmp").c_str(), (folder + "knob_mask.bmp").c_str()));
    EXPECT_TRUE(SameShare(other.get(), found.at("b_hover").image.get()));
    std::unique_ptr<IGUIBitmap> opaque(resources.GetMaskedBitmap((folder + "knob.bmp").c_str(), ""));
    EXPECT_TRUE(SameShare(opaque.get(), found.at("b_pushed").image.get()));
    EXPECT_FALSE(found.at("b_pushed").hasAlpha);
    // Files that are merely absent stay silent, even nope.bmp, which the skin names outright. A
    // mask that exists but cannot be read does log a warning, as a later test shows.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
}

TEST_F(SkinStateImagesTest, AStripIsCutIntoFramesWhoseRemainderIsNeverShown)
{
    // Column x has the colour x: a frame shows where it was cut from.
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/strip.bmp", 100, 6,
                                         [](int x, int) { return static_cast<uint32_t>(x); }));
    ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/column.bmp", 4, 30,
                                         [](int, int y) { return static_cast<uint32_t>(y); }));
    // Six entries hold two states of three frames. Only state 1 is filled, so entry 0 has to stay
    // empty.
    CImageFrames horizontal;
    horizontal.SetCount(6);
    CImageFrames vertical;
    vertical.SetCount(3);
    CImageFrames untouched;
    untouched.SetCount(3);
    std::vector<bool> results;
    probe = [&](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    {
        const char* name = attributes->GetAttribute("name");
        if (std::string(name) == "h")
        {
            // State 1 of a three-frame button: entries 3, 4, 5.
            results.push_back(SetStateImageStrip(builder, attributes, horizontal, {"image"}, 1, 3));
        }
        else if (std::string(name) == "v")
        {
            results.push_back(SetStateImageStrip(builder, attributes, vertical, {"image"}, 0, 3));
        }
        else if (std::string(name) == "zero")
        {
            // An image but no frame to cut: found, nothing placed.
            results.push_back(SetStateImageStrip(builder, attributes, untouched, {"image"}, 0, 0));
        }
        else
        {
            results.push_back(SetStateImageStrip(builder, attributes, untouched, {"image", "_hover"}, 0, 3));
        }
    };
    ASSERT_TRUE(Build(R"(<SKIN><PROBE name="h" image="strip.bmp" image_orientation="horizontal"/>)"
                      R"(<PROBE name="v" image="column.bmp" image_orientation="Horizontal"/>)"
                      R"(<PROBE name="zero" image="strip.bmp"/><PROBE name="missing"/></SKIN>)"));
    // One result per PROBE, in document order. The result tells whether an image was found, not
    // whether frames were placed: "zero" gives true with nothing cut, "missing" gives false.
    EXPECT_THAT(results, testing::ElementsAre(true, true, true, false));

    // Draws one frame alone into a bitmap of the frame's own size and reads a pixel back, with x
    // and y counted from the frame's corner. The mask drops the top byte, which is no part of the
    // colour.
    auto probeColumn = [](const CImageFrames& frames, int index, int x, int y)
    {
        CGUIDIBSection target(frames.GetImageSize(index), 32);
        std::unique_ptr<IGUIDrawContext> context(target.CreateDrawContext(nullptr));
        frames.Draw(index, *context, SGUIPoint{0, 0});
        // The context is released before the pixels are read, so that drawing into the bitmap has
        // ended.
        context.reset();
        return drawing_test::Pixel32(target, x, y) & 0xFFFFFFu;
    };
    EXPECT_FALSE(horizontal.HasEntry(0));
    for (int frame = 0; frame < 3; ++frame)
    {
        // 100 columns in three frames give 33 each. The frames start at columns 0, 33 and 66 and
        // end at 32, 65 and 98, so column 99 is in none of them.
        EXPECT_EQ((SGUISize{33, 6}), horizontal.GetImageSize(3 + frame));
        EXPECT_EQ(static_cast<uint32_t>(33 * frame), probeColumn(horizontal, 3 + frame, 0, 0)) << frame;
        EXPECT_EQ(static_cast<uint32_t>(33 * frame + 32), probeColumn(horizontal, 3 + frame, 32, 3)) << frame;
        // Only "horizontal" cuts side by side.
        EXPECT_EQ((SGUISize{4, 10}), vertical.GetImageSize(frame));
        // The value "Horizontal" with a capital is not recognised, so the 30 rows are cut from top
        // to bottom into frames of 10; their last rows are 9, 19 and 29.
        EXPECT_EQ(static_cast<uint32_t>(10 * frame + 9), probeColumn(vertical, frame, 1, 9)) << frame;
        EXPECT_FALSE(untouched.HasEntry(frame));
    }
}

TEST_F(SkinStateImagesTest, FrameNamesComeOnlyFromOneBoundedIntegerPlaceholder)
{
    // A pattern passes with exactly one %d, which may carry a small width such as 03. None, two,
    // another conversion or a length modifier is refused, and so is a width of 400; where between
    // 3 and 400 the limit lies is not fixed here.
    const struct
    {
        const char* pattern;
        int32_t frame;
        /** Null: refused with an error line. */
        const char* expected;
    } cases[] = {
        {"knob%d.bmp", 12, "knob12.bmp"}, {"knob%03d.bmp", 7, "knob007.bmp"}, {"knob.bmp", 7, nullptr},
        {"knob%s.bmp", 7, nullptr},       {"knob%d%d.bmp", 7, nullptr},       {"knob%n.bmp", 7, nullptr},
        {"knob%ld.bmp", 7, nullptr},      {"knob%999999d.bmp", 7, nullptr},   {"knob%400d.bmp", 7, nullptr},
    };
    std::vector<std::string> names;
    probe = [&](CSkinBuilder& builder, const IXMLAttributeList*)
    {
        for (const auto& c : cases)
        {
            // The starting text would show up in the results if the function reported success
            // without writing a name. A refusal is recorded as "-", and the name is not looked at
            // then.
            CTextString name("untouched");
            names.push_back(FormatFrameName(builder, c.pattern, c.frame, name) ? name.GetText() : "-");
        }
    };
    ASSERT_TRUE(Build("<SKIN><PROBE/></SKIN>"));
    std::vector<std::string> expected;
    std::vector<std::string> errors;
    for (const auto& c : cases)
    {
        expected.push_back(c.expected != nullptr ? c.expected : "-");
        if (c.expected == nullptr)
        {
            // Each refused pattern logs one error that quotes it unformatted, in table order, and
            // the accepted ones log none.
            errors.push_back(std::string("PROBE, '") + c.pattern +
                             "' : Invalid image name format. No image loaded.");
        }
    }
    EXPECT_EQ(expected, names);
    EXPECT_EQ(errors, Lines(0));
}

TEST_F(SkinStateImagesTest, PicturesThatCannotBeUsedAreToldOnceEachAndNeverDecoded)
{
    WriteImage("good.bmp", 16, 16);
    WriteImage("truncated.bmp", 16, 16);
    // 100 bytes keep the usual 54 bytes of BMP headers but lose pixel data, so the fault shows
    // only when the file's length is held against its header.
    std::filesystem::resize_file(Folder() + "/truncated.bmp", 100);
    std::ofstream(Folder() + "/picture.png", std::ios::binary) << "\x89PNG\r\n\x1A\n and the rest";
    std::ofstream(Folder() + "/text.bmp", std::ios::binary) << "not a picture at all";
    std::ofstream(Folder() + "/mask.bmp", std::ios::binary) << "not a mask either";
    // The two letters pass the signature check, so this file is reported as corrupt, while
    // text.bmp is reported as not a BMP file at all.
    std::ofstream(Folder() + "/header.bmp", std::ios::binary) << "BM and no header after it";
    // 1080 bytes that would decode to 256 MiB of pixels.
    ASSERT_TRUE(drawing_test::WriteRleBmp(Folder() + "/lying.bmp", 8192, 8192));
    // A folder with a picture's name is reported like a missing file.
    std::filesystem::create_directories(Folder() + "/folder.bmp");
    const struct
    {
        const char* file;
        const char* why;
    } cases[] = {
        {"missing.bmp", "image file not found"},
        {"folder.bmp", "image file not found"},
        {"truncated.bmp", "corrupt or truncated BMP file"},
        {"picture.png", "PNG images are not supported, only BMP files"},
        {"text.bmp", "not a BMP file"},
        {"header.bmp", "corrupt BMP file"},
        {"lying.bmp", "the skin's images would take more than 64 MiB; image not loaded"},
    };
    std::string skin = "<SKIN>";
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        // Twice, as several widgets share a picture: told once.
        skin += std::string(R"(<IMAGE image=")") + c.file + R"("/><IMAGE image=")" + c.file + R"("/>)";
        expected.push_back(std::string("IMAGE, '") + c.file + "': " + c.why);
    }
    // The good picture is used plain and then with an unreadable mask. That element stands last,
    // so its warning is expected after those of the table, and Last() below finds its widget.
    ASSERT_TRUE(
        Build(skin + R"(<IMAGE image="good.bmp"/><IMAGE image="good.bmp" image_mask="mask.bmp"/></SKIN>)"));
    expected.push_back("IMAGE, 'mask.bmp': not a BMP file");
    EXPECT_EQ(expected, Lines(1));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    // Only the good picture was decoded: the cache holds it, alone and as the pair without a mask.
    EXPECT_EQ(2, resources.GetEntryCount());
    auto* last = Last<CImageWidget>();
    ASSERT_NE(nullptr, last);
    EXPECT_EQ((SGUISize{16, 16}), last->GetSize()) << "a mask that cannot be used leaves the picture shown";
}

TEST_F(SkinStateImagesTest, TheSkinsPicturesTogetherStayWithinTheBudget)
{
    // 4 MiB of pixels each: sixteen fit in 64 MiB, the others do not; a picture used again costs nothing
    // more.
    std::string skin = "<SKIN><LAYER_STACK>";
    // Pictures big0 to big15 fill the budget at 16 x 4 MiB = 64 MiB. Each round also shows big0
    // again, which would exhaust the budget early if repeated use were charged.
    for (int i = 0; i < 20; ++i)
    {
        const std::string name = "big" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(drawing_test::WriteRleBmp(Folder() + "/" + name, 1024, 1024));
        skin += R"(<IMAGE image=")" + name + R"("/><IMAGE image="big0.bmp"/>)";
    }
    uint64_t charged = 0;
    // The PROBE stands after the layer stack, so it reads the total once the pictures before it
    // have been charged or refused.
    probe = [&charged](CSkinBuilder& builder, const IXMLAttributeList*)
    { charged = builder.GetImageBudget().GetCharged(); };
    ASSERT_TRUE(Build(skin + "</LAYER_STACK><PROBE/></SKIN>"));
    // Equality shows two things: the budget may be filled to the last byte, and a refused picture
    // adds nothing to the total.
    EXPECT_EQ(CImageBudget::kDefaultBytes, charged);
    // The four warnings belong to big16 to big19, the first of which is checked by name.
    ASSERT_EQ(4u, Lines(1).size());
    EXPECT_EQ("IMAGE, 'big16.bmp': the skin's images would take more than 64 MiB; image not loaded",
              Lines(1)[0]);
    // Sixteen pictures of their own, and twenty times the first one.
    EXPECT_EQ(36, static_cast<int>(std::count_if(window->owned.begin(), window->owned.end(),
                                                 [](const std::unique_ptr<IGUIWindow>& widget) {
                                                     // A widget whose picture was refused does not take
                                                     // the picture's size, so counting by size counts the
                                                     // pictures shown: 16 + 20 = 36.
                                                     return widget->GetSize() == SGUISize{1024, 1024};
                                                 })));
}
