// Draws per second of the framework's drawing layer: an anti-aliased curve,
// a knob filmstrip redraw and a whole editor-sized composition of bitmaps.
// "items_per_second" counts whole draws.

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/draw/CTiledImage.h"
#include "gui/draw/GUIBitmapFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Takes ownership of the new context. The bitmap must outlive it, so callers declare the bitmap
// first.
std::unique_ptr<IGUIDrawContext> ContextOf(const IGUIBitmap& bitmap)
{
    return std::unique_ptr<IGUIDrawContext>(bitmap.CreateDrawContext(nullptr));
}

/** A 32-bit section filled with a pattern, so blits and blends read real pixels. */
std::unique_ptr<CGUIDIBSection> MakePattern(int width, int height, uint32_t alpha)
{
    auto bitmap = std::make_unique<CGUIDIBSection>(SGUISize{width, height}, 32);
    auto* words = static_cast<uint32_t*>(bitmap->GetBits());
    for (int i = 0; i < width * height; ++i)
    {
        // The unsigned product wraps modulo 2^32 and scatters neighbouring indices. The shift
        // leaves 24 bits, one byte for each colour channel.
        const uint32_t v = static_cast<uint32_t>(i * 2654435761u) >> 8;
        const uint32_t a = alpha;
        // The colours are premultiplied: at alpha 200 a full channel of 255 is stored as 200, so
        // no channel exceeds its alpha. `alpha` must not exceed 255.
        words[i] = a << 24 | ((v & 0xFF) * a / 255) << 16 | (((v >> 8) & 0xFF) * a / 255) << 8 |
                   ((v >> 16) & 0xFF) * a / 255;
    }
    return bitmap;
}

void AntiAliasedCurve(benchmark::State& state)
{
    CGUIDIBSection surface(SGUISize{300, 200}, 32);
    auto context = ContextOf(surface);
    std::vector<SGUIFloatPoint> points(300);
    for (int i = 0; i < 300; ++i)
    {
        const float t = static_cast<float>(i) / 299.0f;
        // 300 points span 299 intervals, so the last lands on x = 299. The height stays between 10
        // and 190, inside the surface, through about four periods.
        points[static_cast<size_t>(i)] = SGUIFloatPoint{t * 299.0f, 100.0f + 90.0f * std::sin(t * 25.0f)};
    }
    std::unique_ptr<IGUIFloatPen> pen(context->CreateFloatPen(SRGBColor{0, 90, 200}, PS_SOLID));
    for (auto _ : state)
    {
        // Without the wipe, the smoothed edges would blend with the previous curve.
        context->FillRect(SGUIRect{0, 0, 300, 200}, SRGBColor{255, 255, 255});
        pen->DrawPolyline(points.data(), 300);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AntiAliasedCurve);

void KnobRedraw(benchmark::State& state)
{
    // 64 frames of 64 × 64 stacked vertically, which must agree with the frame count and size set
    // below. Alpha 200 makes every pixel translucent.
    auto strip = MakePattern(64, 64 * 64, 200);
    CGUIDIBSection surface(SGUISize{64, 64}, 32);
    auto context = ContextOf(surface);
    CKnobDrawable knob;
    knob.GetImages().SetCount(1);
    knob.GetImages().SetAlphaImage(0, *strip, nullptr, 255);
    knob.SetFramesCount(64);
    knob.SetSize(SGUISize{64, 64});
    int32_t frame = 0;
    for (auto _ : state)
    {
        knob.SetFrameNumber(frame);
        // Stepping through all 64 frames keeps the benchmark from redrawing one part of the strip
        // over and over.
        frame = (frame + 1) % 64;
        context->FillRect(SGUIRect{0, 0, 64, 64}, SRGBColor{40, 40, 40});
        knob.Draw(*context, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KnobRedraw);

/** An editor: a tiled background, 24 knobs from one strip, 8 masked buttons and a meter strip. */
void EditorComposition(benchmark::State& state)
{
    CGUIDIBSection surface(SGUISize{800, 600}, 32);
    auto context = ContextOf(surface);
    auto tile = MakePattern(64, 64, 255);
    auto strip = MakePattern(48, 48 * 64, 220);
    auto button = MakePattern(80, 30, 180);
    // 16 frames of 20 × 200 side by side, hence the switch to a horizontal strip below.
    auto meter = MakePattern(20 * 16, 200, 255);
    CTiledImage background;
    background.GetImages().SetImage(0, *tile, nullptr);
    background.SetRepeat(true);
    background.SetSize(SGUISize{800, 600});
    CKnobDrawable knob;
    knob.GetImages().SetCount(1);
    knob.GetImages().SetAlphaImage(0, *strip, nullptr, 255);
    knob.SetFramesCount(64);
    knob.SetSize(SGUISize{48, 48});
    CKnobDrawable meterDrawable;
    meterDrawable.GetImages().SetCount(1);
    meterDrawable.GetImages().SetImage(0, *meter, nullptr);
    meterDrawable.SetVertical(false);
    meterDrawable.SetFramesCount(16);
    meterDrawable.SetSize(SGUISize{20, 200});
    int32_t step = 0;
    for (auto _ : state)
    {
        ++step;
        // The opaque tiles cover the whole surface and so erase the previous composition; they
        // have to be drawn first.
        background.Draw(*context, nullptr);
        for (int i = 0; i < 24; ++i)
        {
            // 7 has no common factor with 64, so the 24 knobs all show different frames in a pass.
            knob.SetFrameNumber((step + i * 7) % 64);
            // Eight columns and three rows at a spacing of 90: knob 10 goes to column 2, row 1, at
            // (220, 130).
            context->SetOrigin(SGUIPoint{40 + (i % 8) * 90, 40 + (i / 8) * 90});
            knob.Draw(*context, nullptr);
        }
        for (int i = 0; i < 8; ++i)
        {
            context->SetOrigin(SGUIPoint{40 + i * 90, 330});
            DrawBitmapBlended(*context, *button, SGUIPoint{0, 0}, 255);
        }
        for (int i = 0; i < 2; ++i)
        {
            meterDrawable.SetFrameNumber((step + i * 5) % 16);
            context->SetOrigin(SGUIPoint{740 + i * 30, 380});
            meterDrawable.Draw(*context, nullptr);
        }
        // The last meter leaves the origin at (770, 380). The next pass's background needs it back
        // at the start.
        context->ResetOrigin();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EditorComposition);

} // namespace
