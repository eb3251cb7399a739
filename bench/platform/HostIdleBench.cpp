// The host's editor-idle call with nothing pending, which hosts make 25 to
// 60 times a second: an editor of N shown child windows (widgets), a window
// timer on every tenth, none of them due. "items_per_second" counts idle
// calls.

#include "platform/WinHost.h"
#include "platform/Windows.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

const char* IdleBenchClass()
{
    static const char* const name = []
    {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &DefWindowProcA;
        wndClass.lpszClassName = "HostIdleBenchWindow";
        RegisterClassA(&wndClass);
        return "HostIdleBenchWindow";
    }();
    return name;
}

void BM_HostIdleWithNothingPending(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    HWND editor = CreateWindowExA(0, IdleBenchClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    std::vector<HWND> widgets;
    for (int i = 0; i < count; ++i)
    {
        HWND widget = CreateWindowExA(0, IdleBenchClass(), "", WS_CHILD | WS_VISIBLE, (i % 20) * 40,
                                      (i / 20) * 30, 40, 30, editor, nullptr, nullptr, nullptr);
        if (i % 10 == 0)
        {
            SetTimer(widget, 1, USER_TIMER_MAXIMUM, nullptr);
        }
        widgets.push_back(widget);
    }
    // Everything painted once; from here on nothing is pending.
    while (RunHostIdle() > 0)
    {
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RunHostIdle());
    }
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(editor);
}
BENCHMARK(BM_HostIdleWithNothingPending)->Arg(20)->Arg(300);

} // namespace
