// A window with thousands of clipped children, as a skin of thousands of
// widgets makes one: creating, painting, repainting and destroying them.
// Each must cost about the same per child whatever their number;
// "items_per_second" counts children, so equal rates for 1000 and 8000
// children mean a cost that grows with their number, not its square.

#include "platform/Windows.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

LRESULT CALLBACK PaintingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* ChildClass()
{
    static const bool registered = []
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &PaintingProcedure;
        windowClass.lpszClassName = "ManyWindowsBenchChild";
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered ? "ManyWindowsBenchChild" : nullptr;
}

void PumpAll()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        DispatchMessageA(&message);
    }
}

void ManyChildWindows(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        HWND root = CreateWindowExA(0, ChildClass(), "root", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                    1600, 1600, nullptr, nullptr, nullptr, nullptr);
        std::vector<HWND> children;
        children.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // A grid of 20 x 20 cells, each child a little larger so that neighbours overlap.
            const int column = i % 100;
            const int row = i / 100;
            children.push_back(CreateWindowExA(0, ChildClass(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                               column * 16, row * 16, 20, 20, root, nullptr, nullptr,
                                               nullptr));
        }
        PumpAll();
        // A repaint of every child, as when the editor is shown again.
        for (HWND child : children)
        {
            InvalidateRect(child, nullptr, TRUE);
        }
        PumpAll();
        // Newest first, as an editor lets go of its skin.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
        {
            DestroyWindow(*child);
        }
        DestroyWindow(root);
        PumpAll();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ManyChildWindows)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
