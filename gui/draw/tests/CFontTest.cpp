/*
 * Exercises the font object from its description to the text it draws. The plain tests follow how
 * setters, copies, Attach and Detach keep the LOGFONT and the GDI handle in step. The RotatedText
 * fixture selects a font into a context on a 200 by 200 bitmap, so its tests can measure text and
 * look for the pixels it leaves. A font changed after selection is selected again before it is
 * used.
 */
#include "gui/draw/CFont.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace drawing_test;

namespace
{

TEST(CFont, SettersMarkChangesAndHandlesFollow)
{
    CFont font;
    EXPECT_EQ(font.GetLogFont().lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.GetLogFont().lfQuality, ANTIALIASED_QUALITY);
    // An untouched font has no handle; one appears once a setter has changed something.
    EXPECT_EQ(font.GetHandle(), nullptr);
    font.SetHeight(-14);
    HFONT first = font.GetHandle();
    ASSERT_NE(first, nullptr);
    // Setting the value it already has is no change, so the handle stays the same.
    font.SetHeight(-14);
    EXPECT_EQ(font.GetHandle(), first);

    // The description holds tenths of a degree, so 90 becomes 900, and -0.04 is -0.4 tenths, which
    // ends as 0.
    font.SetEscapement(90.0f);
    EXPECT_EQ(font.GetLogFont().lfEscapement, 900);
    EXPECT_EQ(font.GetLogFont().lfOrientation, 900);
    EXPECT_FLOAT_EQ(font.GetEscapement(), 90.0f);
    font.SetEscapement(-0.04f);
    EXPECT_EQ(font.GetLogFont().lfEscapement, 0);

    // The name field holds 32 bytes, so 31 of these 40 characters fit before the terminator.
    font.SetFaceName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_STREQ(font.GetFaceName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    font.SetFaceName(nullptr);
    EXPECT_STREQ(font.GetFaceName(), "");

    // Pairs of the quality set and the quality read back: 0 to 3 survive, and the unknown 7 reads
    // as 0.
    const int32_t qualities[][2] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {7, 0}};
    for (const auto& q : qualities)
    {
        font.SetQuality(q[0]);
        EXPECT_EQ(font.GetQuality(), q[1]);
    }
}

TEST(CFont, DetachHandsOverTheHandle)
{
    CFont font;
    font.SetWeight(FW_BOLD);
    // Detach makes the handle if none was asked for yet. Afterwards the font has none until a
    // setter really changes a value, so repeating FW_BOLD leaves it null and FW_NORMAL brings a
    // new one.
    HFONT handle = font.Detach();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(font.GetHandle(), nullptr);
    font.SetWeight(FW_BOLD);
    EXPECT_EQ(font.GetHandle(), nullptr);
    font.SetWeight(FW_NORMAL);
    HFONT again = font.GetHandle();
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, handle);
    // The caller owns a detached handle and has to delete it. Keeping it alive until here also
    // means the new handle cannot reuse its value.
    DeleteObject(handle);
}

TEST(CFont, LogFontRoundTripsThroughHandlesAndCopies)
{
    CFont font;
    font.SetFaceName("DejaVu Sans");
    font.SetHeight(-17);
    font.SetWidth(3);
    font.SetWeight(FW_BOLD);
    font.SetItalic(true);
    font.SetUnderline(true);
    font.SetStrikeOut(true);
    font.SetEscapement(45.0f);
    font.SetQuality(2);

    // Two routes lead to the same description: one through Clone and CopyFrom, the other through a
    // detached handle whose attributes Attach has to recover.
    CFont copy(static_cast<const IFont&>(font));
    std::unique_ptr<IFont> clone(font.Clone());
    CFont copied;
    copied.CopyFrom(*clone);
    CFont attached;
    attached.Attach(copy.Detach());
    for (const CFont* f : {&copied, &attached})
    {
        // This compares every byte of the structure, including those behind the face name's
        // terminator, so leftovers there would count as a difference.
        EXPECT_EQ(std::memcmp(&f->GetLogFont(), &font.GetLogFont(), sizeof(LOGFONTA)), 0);
        EXPECT_STREQ(f->GetFaceName(), "DejaVu Sans");
        EXPECT_TRUE(f->IsItalic() && f->IsUnderline() && f->IsStrikeOut());
        EXPECT_EQ(f->GetQuality(), 2);
    }
    CFont empty;
    copied.CopyFrom(empty);
    EXPECT_EQ(std::memcmp(&copied.GetLogFont(), &empty.GetLogFont(), sizeof(LOGFONTA)), 0);
}

class RotatedText : public ::testing::Test
{
protected:
    RotatedText() : bitmap(SGUISize{200, 200}, 32), context(ContextOf(bitmap))
    {
        font.SetFaceName("DejaVu Sans");
        font.SetHeight(-16);
        context->SelectFont(font);
        extent = static_cast<CGUIDrawContext&>(*context).GetTextExtent("Rotate");
    }
    // Members are destroyed in reverse order, the font before the context. Selecting a stock font
    // first frees the test's font from the device context, as GDI objects must not be deleted
    // while selected.
    ~RotatedText() override { SelectObject(context->GetHDC(), GetStockObject(DEFAULT_GUI_FONT)); }

    /** The bounding box of the non-white pixels. */
    RECT Ink()
    {
        // The box starts inside out, so the first inked pixel sets all four sides. Right and
        // bottom lie one past the last pixel; without ink the box stays inverted.
        RECT box{1000, 1000, -1, -1};
        for (int y = 0; y < 200; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                if ((Pixel32(bitmap, x, y) & 0xFFFFFF) != 0xFFFFFF)
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

    CGUIDIBSection bitmap;
    std::unique_ptr<IGUIDrawContext> context;
    CFont font;
    SGUISize extent;
};

TEST_F(RotatedText, Escapement90DrawsUpwardsFromTheBottomCorner)
{
    ASSERT_GT(extent.width, 20);
    context->FillRect(SGUIRect{0, 0, 200, 200}, SRGBColor{255, 255, 255});
    context->SetTransparentBackground(true);
    // Horizontal text first: the same rectangle draws along its top edge.
    STextFormat format;
    format.horizontal = STextFormat::RIGHT;
    font.SetEscapement(90.0f);
    context->SelectFont(font);
    EXPECT_FLOAT_EQ(static_cast<CGUIDrawContext&>(*context).GetFont().GetEscapement(), 90.0f);
    const SGUISize rotated = context->GetTextSize("Rotate");
    // A quarter turn swaps the two sides; one pixel is allowed for rounding.
    EXPECT_NEAR(rotated.width, extent.height, 1);
    EXPECT_NEAR(rotated.height, extent.width, 1);
    context->DrawTextInRect("Rotate", SGUIRect{40, 30, 150, 150}, format);
    const RECT ink = Ink();
    // Drawn from (40, 30 + cx) upwards: the ink sits left-aligned, format ignored, within the rotated box.
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 40 + extent.height + 1);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 30 + extent.width + 1);
    EXPECT_GT(ink.bottom - ink.top, extent.width / 2);
}

TEST_F(RotatedText, SizeInWidthWrapsOnlyMultiLineUnrotatedText)
{
    STextFormat singleLine;
    singleLine.flags = STextFormat::SINGLE_LINE;
    const char* text = "several words that wrap";
    const SGUISize plain = context->GetTextSize(text);
    const SGUISize single = context->GetTextSizeInWidth(text, singleLine, 30);
    EXPECT_EQ(single, plain);
    STextFormat wrapping;
    wrapping.flags = STextFormat::WORD_BREAK;
    const SGUISize wrapped = context->GetTextSizeInWidth(text, wrapping, 60);
    EXPECT_GT(wrapped.height, plain.height);
    EXPECT_LE(wrapped.width, std::max(60, plain.width));
    EXPECT_EQ(context->GetTextSize(nullptr), (SGUISize{0, 0}));
}

} // namespace
