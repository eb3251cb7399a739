/*
 * Checks text measurement with and without a draw context, in a given font and in the context's
 * own. The same string is measured throughout, so the sizes can be compared with each other
 * instead of with fixed numbers that would depend on the font.
 */
#include "gui/widgets/MeasureText.h"
#include "gui/draw/CFont.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(MeasureTextTest, MeasuresInTheFontAndWidthGivenAndLeavesTheContextAsItWas)
{
    headless::Reset();
    CFont large;
    large.SetFaceName("DejaVu Sans");
    large.SetHeight(-24);
    const STextFormat unwrapped;
    STextFormat wrapping;
    wrapping.flags = STextFormat::WORD_BREAK;

    CGUIDIBSection bitmap(SGUISize{10, 10}, 32);
    std::unique_ptr<IGUIDrawContext> context(bitmap.CreateDrawContext(nullptr));
    // Taken before the large font is used, as the reference for both the size comparison and the
    // check that the context's font came back.
    const SGUISize plain = context->GetTextSize("Gain 12.0 dB");

    const SGUISize screen = MeasureText(nullptr, "Gain 12.0 dB", unwrapped, 0, &large);
    const SGUISize inContext = MeasureText(context.get(), "Gain 12.0 dB", unwrapped, 0, &large);
    EXPECT_EQ(screen, inContext);
    EXPECT_GT(screen.height, plain.height);
    EXPECT_GT(screen.width, plain.width);
    // The context's own font is back.
    EXPECT_EQ(context->GetTextSize("Gain 12.0 dB"), plain);

    // Wrapped within a width: more lines, none wider than the width allows.
    const SGUISize wrapped = MeasureText(context.get(), "Gain 12.0 dB", wrapping, screen.width / 2, &large);
    // Half the unwrapped width cannot hold the text on one line, so wrapping has to add height.
    EXPECT_GT(wrapped.height, screen.height);
    EXPECT_LT(wrapped.width, screen.width);
    // Without a font the context's own is measured.
    EXPECT_EQ(MeasureText(context.get(), "Gain 12.0 dB", unwrapped, 0, nullptr), plain);
    headless::Reset();
}

} // namespace
