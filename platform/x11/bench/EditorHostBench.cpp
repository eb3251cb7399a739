// Two editors in the same X11 host, in turn (A-B-B-A): quadrell_ms's and a
// peer's (EDITOR_BENCH_PEER, a VST 2 library), each opened in a host window
// of the test program's Xvfb and idled every 40 ms for EDITOR_BENCH_SECONDS
// (10 unless set) while a thread of the host plays sound through the effect
// in real time. Prints, per editor, the time from effEditOpen to its first
// complete frame (the first picture of the window that differs from the
// window's picture 3 s after the opening in at most 2 % of its pixels) and the CPU the editor costs per
// second (the host's time in effEditOpen and effEditIdle plus every thread of the process but the host's
// two), then the ratios ours / peer. Not a test: bench/compare-editors.sh runs it; CI does not.

#include "platform/x11/tests/X11TestHost.h"
#include "plugin/vst/VstInterface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace x11test;
using BenchClock = std::chrono::steady_clock;

double BenchCpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

intptr_t BenchHostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct SEditorRun
{
    double openToFrameMs = -1;
    double cpuMsPerSecond = -1;
};

/** The host window's picture, with what its children show: one pixel in 16. */
std::vector<uint32_t> BenchPicture(::Window window)
{
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = ReadXPixels(window, &width, &height);
    std::vector<uint32_t> sampled;
    for (int y = 0; y < height; y += 4)
    {
        for (int x = 0; x < width; x += 4)
        {
            sampled.push_back(pixels[static_cast<size_t>(y * width + x)]);
        }
    }
    return sampled;
}

SEditorRun RunEditor(const char* path, double seconds)
{
    SEditorRun run;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::printf("cannot load %s: %s\n", path, dlerror());
        return run;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(&BenchHostCallback) : nullptr;
    if (effect == nullptr)
    {
        dlclose(library);
        return run;
    }
    auto dispatch = [effect](int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    dispatch(effOpen, 0, 0, nullptr, 0);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 256, nullptr, 0);
    dispatch(effMainsChanged, 0, 1, nullptr, 0);

    // The sound: a sine in blocks of 256 at 48 kHz, in real time, on a thread of its own.
    std::atomic<bool> playing{true};
    std::atomic<double> audioCpu{0};
    std::thread audio(
        [&]
        {
            const double start = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            std::vector<float> in(2 * 256);
            std::vector<float> out(2 * 256);
            float* inputs[2] = {in.data(), in.data() + 256};
            float* outputs[2] = {out.data(), out.data() + 256};
            double phase = 0;
            BenchClock::time_point next = BenchClock::now();
            while (playing)
            {
                for (int i = 0; i < 256; ++i)
                {
                    in[static_cast<size_t>(i)] = in[static_cast<size_t>(256 + i)] =
                        static_cast<float>(0.25 * std::sin(phase));
                    phase += 2 * M_PI * 440.0 / 48000.0;
                }
                effect->processReplacing(effect, inputs, outputs, 256);
                next += std::chrono::microseconds(256 * 1000000 / 48000);
                std::this_thread::sleep_until(next);
            }
            audioCpu = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        });

    const ::Window window = CreateHostWindow(0, 0, 1280, 1000);
    const double processStart = BenchCpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double hostStart = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double hostInEditor = 0;
    auto timed = [&](auto call)
    {
        const double before = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        call();
        hostInEditor += BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    };
    const BenchClock::time_point opened = BenchClock::now();
    timed([&] { dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window)), 0); });
    // The pictures of the first seconds, one pixel in 16; the first complete frame is the first that differs
    // from the last of them in at most 2 % of its pixels (meters and histories move on).
    std::vector<std::pair<BenchClock::time_point, std::vector<uint32_t>>> pictures;
    const auto looking = std::chrono::duration<double>(std::min(seconds, 3.0));
    BenchClock::time_point next = opened;
    while (BenchClock::now() - opened < std::chrono::duration<double>(seconds))
    {
        timed([&] { dispatch(effEditIdle, 0, 0, nullptr, 0); });
        if (BenchClock::now() - opened < looking)
        {
            // Looking costs the host's thread too, outside the editor's calls: no part of the editor's share.
            XSync(HostDisplay(), False);
            pictures.emplace_back(BenchClock::now(), BenchPicture(window));
        }
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
    }
    const double elapsed = std::chrono::duration<double>(BenchClock::now() - opened).count();
    if (!pictures.empty())
    {
        const std::vector<uint32_t>& settled = pictures.back().second;
        for (const auto& [at, picture] : pictures)
        {
            size_t differing = 0;
            for (size_t i = 0; i < picture.size() && i < settled.size(); ++i)
            {
                differing += picture[i] != settled[i] ? 1 : 0;
            }
            if (picture.size() == settled.size() && differing * 50 <= settled.size())
            {
                run.openToFrameMs = std::chrono::duration<double, std::milli>(at - opened).count();
                break;
            }
        }
    }
    timed([&] { dispatch(effEditClose, 0, 0, nullptr, 0); });
    playing = false;
    audio.join();
    const double host = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - hostStart;
    const double process = BenchCpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    // Every thread but the host's two (the effect's own helpers, the editor's), plus the host's editor calls.
    const double others = process - audioCpu.load() - host;
    run.cpuMsPerSecond = (hostInEditor + std::max(0.0, others)) * 1000.0 / elapsed;
    XDestroyWindow(HostDisplay(), window);
    XSync(HostDisplay(), False);
    dispatch(effMainsChanged, 0, 0, nullptr, 0);
    dispatch(effClose, 0, 0, nullptr, 0);
    dlclose(library);
    return run;
}

TEST(EditorHostBench, OursVersusPeerABBA)
{
    ASSERT_NE(HostDisplay(), nullptr) << "no Xvfb";
    const char* peer = std::getenv("EDITOR_BENCH_PEER");
    ASSERT_NE(peer, nullptr) << "EDITOR_BENCH_PEER names the peer's VST 2 library";
    const char* secondsText = std::getenv("EDITOR_BENCH_SECONDS");
    const double seconds = secondsText != nullptr ? std::atof(secondsText) : 10.0;
    const char* order[] = {QUADRELL_MS_LIBRARY, peer, peer, QUADRELL_MS_LIBRARY};
    double ours[2] = {0, 0};
    double theirs[2] = {0, 0};
    for (const char* path : order)
    {
        const SEditorRun run = RunEditor(path, seconds);
        std::printf("%-60s open to first complete frame %8.1f ms, editor CPU %7.2f ms/s\n", path,
                    run.openToFrameMs, run.cpuMsPerSecond);
        double* into = path == peer ? theirs : ours;
        into[0] += run.openToFrameMs / 2;
        into[1] += run.cpuMsPerSecond / 2;
    }
    std::printf("ours / peer: open to first frame %.3f, editor CPU per second %.3f (goals: at most 0.5)\n",
                ours[0] / theirs[0], ours[1] / theirs[1]);
}

} // namespace
