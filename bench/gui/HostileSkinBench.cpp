// One paint of what a hostile skin can ask for: the densest grid (a million
// positions and the most subdivisions on both axes, 800 x 400 pixels), and a
// one-pixel picture tiled over 4000 x 4000 pixels. Each must cost about as
// much as filling its area, whatever the counts; the fill of the same area
// is measured beside them. "items_per_second" counts whole paints.

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/CTiledImage.h"
#include "gui/widgets/CGridDrawable.h"
#include "params/CParamInfo.h"
#include "params/CValueScale.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

/** Measures one `paint` a loop on a 32-bit surface of `size`. */
template <class Paint> void PaintOnto(benchmark::State& state, const SGUISize& size, Paint paint)
{
    CGUIDIBSection surface(size, 32);
    std::unique_ptr<IGUIDrawContext> context(surface.CreateDrawContext(nullptr));
    for (auto _ : state)
    {
        paint(*context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void FillOfTheGrid(benchmark::State& state)
{
    PaintOnto(state, SGUISize{800, 400},
              [](IGUIDrawContext& context) {
                  context.FillRect(SGUIRect{0, 0, 800, 400}, SRGBColor{255, 255, 255});
              });
}
BENCHMARK(FillOfTheGrid);

void DensestGrid(benchmark::State& state)
{
    CParamInfo info("x", ParamTypeReal, 0.0f, 1.0f, 0.5f);
    CValueScale x(&info);
    CValueScale y(&info);
    x.SetPositionsCount(1 << 20);
    y.SetPositionsCount(1 << 20);
    CGridDrawable grid(x, y);
    grid.SetSize(SGUISize{800, 400});
    grid.SetSubdivisionCount(CGridDrawable::XAxis, CGridDrawable::kMaxSubdivisions);
    grid.SetSubdivisionCount(CGridDrawable::YAxis, CGridDrawable::kMaxSubdivisions);
    PaintOnto(state, SGUISize{800, 400}, [&grid](IGUIDrawContext& context) { grid.Draw(context, nullptr); });
}
BENCHMARK(DensestGrid)->Unit(benchmark::kMillisecond);

void TinyTileOverALargeArea(benchmark::State& state)
{
    CGUIDIBSection tile(SGUISize{1, 1}, 32);
    static_cast<uint32_t*>(tile.GetBits())[0] = 0xFF336699u;
    CTiledImage tiled;
    tiled.GetImages().SetImage(0, tile, nullptr);
    tiled.SetRepeat(true);
    tiled.SetSize(SGUISize{4000, 4000});
    PaintOnto(state, SGUISize{4000, 4000},
              [&tiled](IGUIDrawContext& context) { tiled.Draw(context, nullptr); });
}
BENCHMARK(TinyTileOverALargeArea)->Unit(benchmark::kMillisecond);

} // namespace
