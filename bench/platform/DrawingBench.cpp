// Throughput of the software GDI on the surfaces editors draw into: a
// 32-bit 800 x 600 DIB section. "items_per_second" counts operations (fills,
// blits, blends) or, for text, glyphs drawn.

#include "platform/Windows.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;

/** A memory DC with a 32-bit DIB section of 800 x 600 (or the given size) selected. */
class Surface
{
public:
    explicit Surface(int width = kWidth, int height = kHeight)
    {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Half-transparent premultiplied grey, so blending has work to do.
        auto* words = static_cast<uint32_t*>(bits);
        for (int i = 0; i < width * height; ++i)
        {
            words[i] = 0x80404040u;
        }
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

void BM_FillRect100x100(benchmark::State& state)
{
    Surface surface;
    const LOGBRUSH description{BS_SOLID, RGB(20, 120, 220), 0};
    HBRUSH brush = CreateBrushIndirect(&description);
    RECT rect{100, 100, 200, 200};
    for (auto _ : state)
    {
        FillRect(surface.dc(), &rect, brush);
    }
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillRect100x100);

void BM_BitBlt800x600(benchmark::State& state)
{
    Surface source;
    Surface target;
    for (auto _ : state)
    {
        BitBlt(target.dc(), 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BitBlt800x600);

void BM_AlphaBlend800x600(benchmark::State& state)
{
    Surface source;
    Surface target;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(state.range(0)), AC_SRC_ALPHA};
    for (auto _ : state)
    {
        AlphaBlend(target.dc(), 0, 0, kWidth, kHeight, source.dc(), 0, 0, kWidth, kHeight, blend);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlphaBlend800x600)->Arg(255)->Arg(128);

void BM_TextOutGlyphs(benchmark::State& state)
{
    Surface surface;
    LOGFONTA description{};
    description.lfHeight = -12;
    description.lfWeight = FW_NORMAL;
    description.lfQuality = static_cast<BYTE>(state.range(0));
    std::strcpy(description.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ previous = SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    const char text[] = "Threshold -24.0 dB  Ratio 4.0:1  Attack 10 ms";
    const int length = static_cast<int>(sizeof(text) - 1);
    for (auto _ : state)
    {
        TextOutA(surface.dc(), 10, 10, text, length);
    }
    SelectObject(surface.dc(), previous);
    DeleteObject(font);
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_TextOutGlyphs)->Arg(NONANTIALIASED_QUALITY)->Arg(ANTIALIASED_QUALITY);

/**
 * One line of a pen 4096 pixels wide on a 64 x 48 bitmap: across it (0), an edge of the pen through it
 * from a long diagonal 2045 pixels away (1), and a long horizontal line whose stamps cover it (2). The
 * cost is the bitmap's rows and pixels, not the pen's width squared per step.
 */
void BM_WidePenLine4096On64x48(benchmark::State& state)
{
    Surface surface(64, 48);
    const LOGPEN description{PS_SOLID, POINT{4096, 0}, RGB(20, 120, 220)};
    HPEN pen = CreatePenIndirect(&description);
    HGDIOBJ previous = SelectObject(surface.dc(), pen);
    const POINT lines[][2] = {{{0, 0}, {63, 47}}, {{-4000, -6900}, {4000, 1100}}, {{-9000, 30}, {9000, 30}}};
    const POINT* line = lines[state.range(0)];
    for (auto _ : state)
    {
        MoveToEx(surface.dc(), line[0].x, line[0].y, nullptr);
        LineTo(surface.dc(), line[1].x, line[1].y);
    }
    SelectObject(surface.dc(), previous);
    DeleteObject(pen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidePenLine4096On64x48)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
