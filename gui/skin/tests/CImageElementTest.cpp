/*
 * Builds small skins from XML text and checks what the picture and group box widgets made of it.
 * Bitmaps are written before the build that names them, in sizes that let the widget's own size
 * tell which file was used. The tables go through CheckRows, which does one build per row, finds
 * the new widget and compares the text a reader lambda makes of it with the text in the row.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageGroupBox.h"
#include "gui/widgets/CImageWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// IMAGE and IMAGE_GROUP_BOX: pictures, tiling, off-screen modes and sizes.

namespace
{
// The attributes are pasted into the tag as they stand, so a row holds whole name="value" pairs,
// or nothing for an element without attributes.
struct SRow
{
    const char* attributes;
    const char* expected;
};

class CImageElementTest : public SkinTest
{
protected:
    /** Each row's element alone in a skin, and what `read` tells of it. */
    template <class W>
    void CheckRows(const char* element, const std::vector<SRow>& rows,
                   const std::function<std::string(W&)>& read)
    {
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(std::string(element) + " " + row.attributes);
            // A failed ASSERT leaves CheckRows alone: the rows after it are skipped, but the
            // calling test runs on.
            ASSERT_TRUE(Build(std::string(R"(<SKIN width="200" height="100"><)") + element + " " +
                              row.attributes + "/></SKIN>"));
            W* widget = Last<W>();
            ASSERT_NE(nullptr, widget);
            EXPECT_EQ(row.expected, read(*widget));
        }
    }
};

std::string Size(const SGUISize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

TEST_F(CImageElementTest, ImageAttributes)
{
    WriteImage("pic.bmp", 30, 20);
    WriteImage("alpha.bmp", 30, 20);
    WriteImage("alpha_mask.bmp", 30, 20);
    // Width and height are settled apart: width 50 over a 30x20 picture gives 50x20, and a height
    // that is no number leaves the picture's 20. TRUE does not tile, so the case of the value
    // counts.
    const std::vector<SRow> rows = {
        {R"(image="pic.bmp")", "30x20 once"},
        {R"(image="pic.bmp" width="50")", "50x20 once"},
        {R"(image="pic.bmp" height="x")", "30x20 once"},
        // Tiled: the dimensions not given are automatic, sized by the content (none here).
        {R"(image="pic.bmp" repeat="true")", "0x0 tiled"},
        {R"(image="pic.bmp" repeat="true" width="100")", "100x0 tiled"},
        {R"(image="pic.bmp" repeat="TRUE")", "30x20 once"},
        {R"(image="alpha.bmp")", "30x20 once"},
        {"", "0x0 once"},
    };
    CheckRows<CImageWidget>(
        "IMAGE", rows,
        [](CImageWidget& image)
        { return Size(image.GetSize()) + (image.GetTiledImage().IsRepeat() ? " tiled" : " once"); });
}

TEST_F(CImageElementTest, GroupBoxLoadsItsNinePiecesAndIsSizedByItsContainerWhereNoSizeIsGiven)
{
    // No two pieces share a size, so a piece loaded from another's file is noticed. box.bmp itself
    // is not written: the attribute gives the stem to which the suffixes are added.
    const std::map<std::string, SGUISize> files = {
        {"box_top_left", {4, 4}},    {"box_top", {5, 4}},    {"box_top_right", {6, 4}},
        {"box_left", {4, 7}},        {"box_center", {8, 8}}, {"box_right", {6, 7}},
        {"box_bottom_left", {4, 9}}, {"box_bottom", {5, 9}}, {"box_bottom_right", {6, 9}}};
    for (const auto& file : files)
    {
        WriteImage(file.first + ".bmp", file.second.width, file.second.height);
    }
    ASSERT_TRUE(Build(R"(<SKIN><IMAGE_GROUP_BOX image="box.bmp" width="60" height="40"/></SKIN>)"));
    auto* box = dynamic_cast<CImageGroupBox*>(window->owned.back().get());
    ASSERT_NE(nullptr, box);
    const struct
    {
        NinePiece::EPiece piece;
        const char* file;
    } pieces[] = {{NinePiece::TopLeft, "box_top_left"},
                  {NinePiece::TopRight, "box_top_right"},
                  {NinePiece::BottomLeft, "box_bottom_left"},
                  {NinePiece::BottomRight, "box_bottom_right"},
                  {NinePiece::Top, "box_top"},
                  {NinePiece::Left, "box_left"},
                  {NinePiece::Right, "box_right"},
                  {NinePiece::Bottom, "box_bottom"},
                  {NinePiece::Center, "box_center"}};
    for (const auto& piece : pieces)
    {
        EXPECT_EQ(Size(files.at(piece.file)), Size(box->GetPiece(piece.piece).GetImages().GetImageSize(0)))
            << piece.file;
    }
    EXPECT_EQ((SGUISize{60, 40}), box->GetSize());

    const std::vector<SRow> rows = {
        {R"(image="box.bmp" width="60" height="40")", "60x40"},
        // The dimensions not given are automatic, sized by the content (none here).
        {R"(image="box.bmp" width="60")", "60x0"},
        {R"(image="box.bmp")", "0x0"},
        // No companion with a suffix: every piece empty.
        {R"(image="none.bmp")", "0x0 empty"},
    };
    CheckRows<CImageGroupBox>(
        "IMAGE_GROUP_BOX", rows,
        [](CImageGroupBox& box)
        {
            // One piece with a size turns this false for good. The box.bmp rows expect no "empty"
            // and so also prove that something was loaded.
            bool empty = true;
            // The cast needs the enum's values to run from 0 to kCount - 1 without a gap.
            for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
            {
                const SGUISize size =
                    box.GetPiece(static_cast<NinePiece::EPiece>(piece)).GetImages().GetImageSize(0);
                empty = empty && size.width == 0 && size.height == 0;
            }
            return Size(box.GetSize()) + (empty ? " empty" : "");
        });
}
} // namespace
