// Editors while sound plays, ours against a peer's, in the project's host on an X display (DISPLAY; the
// script bench/compare-idle.sh starts an Xvfb of its own): lumbrae_st's against LSP's spectrum-analyzer-x2
// (goal: at most 0.8) and each meter's (ostrel_mono, ostrel_st, vimbrel_ms) against LSP's phase detector
// (goal: at most 0.4). The contenders take turns (ours, peer, peer, ours); a turn loads one instance, opens
// its editor in a host window of 1280 x 1000, plays blocks of 256 at 48 kHz in real time on a thread of its
// own and idles the editor every 40 ms, as Ardour does. The signal moves: a sine gliding from 100 Hz to
// 10 kHz and back every 8 s, its level swinging between -30 and -6 dB, the right channel's phase turning
// against the left's once every 4 s, so spectra, levels and correlation all change from frame to frame.
// A turn counts for EDITOR_SOUND_SECONDS (10 unless set) from 2 s after the opening. EDITOR_SOUND_OURS names
// a folder to take our libraries from instead of this build's (another build's, to compare the two).
//
// Counters, each the mean of a contender's two turns: ours_pct and peer_pct, the editor's share of one
// core (the process's CPU time less the audio thread's); ratio = ours / peer on those; ours_all_pct and
// peer_all_pct, the whole process's share; ours_wakes and peer_wakes, the voluntary context switches per
// second of every thread but the host's two (the plug-in's worker and helpers: how often they wake). Each
// turn is printed as well, for the ranges. CI never runs these (they need a display and peers). The host's
// window is made through libX11 loaded at run time: only the X11 backend builds against its headers.

#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

/** The few calls of libX11 the host's window needs, loaded at run time; a window is an XID. */
class CXHost
{
public:
    CXHost()
    {
        m_library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr || !Bind(m_open, "XOpenDisplay") || !Bind(m_close, "XCloseDisplay") ||
            !Bind(m_root, "XDefaultRootWindow") || !Bind(m_create, "XCreateSimpleWindow") ||
            !Bind(m_map, "XMapWindow") || !Bind(m_destroy, "XDestroyWindow") || !Bind(m_sync, "XSync"))
        {
            return;
        }
        m_display = m_open(nullptr);
    }
    ~CXHost()
    {
        if (m_display != nullptr)
        {
            m_close(m_display);
        }
        if (m_library != nullptr)
        {
            dlclose(m_library);
        }
    }
    CXHost(const CXHost&) = delete;
    CXHost& operator=(const CXHost&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    /** A mapped top-level window of the given size. */
    unsigned long CreateWindow(unsigned width, unsigned height)
    {
        const unsigned long window = m_create(m_display, m_root(m_display), 0, 0, width, height, 0, 0, 0);
        m_map(m_display, window);
        m_sync(m_display, 0);
        return window;
    }
    void DestroyWindow(unsigned long window)
    {
        m_destroy(m_display, window);
        m_sync(m_display, 0);
    }

private:
    template <typename Function> bool Bind(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(m_library, name));
        return function != nullptr;
    }

    void* m_library = nullptr;
    void* m_display = nullptr;
    void* (*m_open)(const char*) = nullptr;
    int (*m_close)(void*) = nullptr;
    unsigned long (*m_root)(void*) = nullptr;
    unsigned long (*m_create)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
                              unsigned long) = nullptr;
    int (*m_map)(void*, unsigned long) = nullptr;
    int (*m_destroy)(void*, unsigned long) = nullptr;
    int (*m_sync)(void*, int) = nullptr;
};

constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;
const char* const kLspAnalyzerPath = "/usr/lib/vst/lsp-plugins/spectrum-analyzer-x2.so";
const char* const kLspPhaseDetectorPath = "/usr/lib/vst/lsp-plugins/phase-detector.so";

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long ThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

/** The voluntary context switches of every thread of the process but `skipA` and `skipB`. */
long long OtherThreadsSleeps(long skipA, long skipB)
{
    long long total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return 0;
    }
    while (const dirent* entry = readdir(tasks))
    {
        const long tid = std::atol(entry->d_name);
        if (tid <= 0 || tid == skipA || tid == skipB)
        {
            continue;
        }
        std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            {
                total += std::atoll(line.c_str() + 24);
            }
        }
    }
    closedir(tasks);
    return total;
}

/** The moving stereo signal, block after block. */
class CMovingSignal
{
public:
    void Next(float* left, float* right)
    {
        for (int32_t i = 0; i < kBlock; ++i)
        {
            const double t = static_cast<double>(m_frame++) / kRate;
            // A triangle over 8 s between 0 and 1: the glide's position.
            const double glide = 1.0 - std::fabs(std::fmod(t / 4.0, 2.0) - 1.0);
            const double frequency = 100.0 * std::pow(100.0, glide);
            const double level = std::pow(10.0, (-18.0 + 12.0 * std::sin(2 * M_PI * t / 3.0)) / 20.0);
            m_phase = std::fmod(m_phase + 2 * M_PI * frequency / kRate, 2 * M_PI);
            left[i] = static_cast<float>(level * std::sin(m_phase));
            right[i] = static_cast<float>(level * std::sin(m_phase + 2 * M_PI * t / 4.0));
        }
    }

private:
    int64_t m_frame = 0;
    double m_phase = 0;
};

struct STurn
{
    bool loaded = false;
    double editorShare = 0;
    double processShare = 0;
    double wakesPerSecond = 0;
};

STurn RunTurn(CXHost& display, const char* path, double seconds)
{
    STurn turn;
    CPluginHost host;
    if (!host.Load(path))
    {
        std::printf("cannot load %s: %s\n", path, host.Error().c_str());
        return turn;
    }
    host.SetSampleRate(static_cast<float>(kRate));
    host.SetBlockSize(kBlock);
    host.Dispatch(effMainsChanged, 0, 1);
    const unsigned long window = display.CreateWindow(1280, 1000);

    std::atomic<bool> playing{true};
    std::atomic<long> audioThread{0};
    std::atomic<double> audioCpu{0};
    std::atomic<double> audioCpuAtStart{-1};
    std::atomic<bool> counting{false};
    std::thread audio(
        [&]
        {
            audioThread = ThreadId();
            CMovingSignal signal;
            std::vector<float> in(2 * kBlock);
            std::vector<float> out(2 * kBlock);
            float* inputs[2] = {in.data(), in.data() + kBlock};
            float* outputs[2] = {out.data(), out.data() + kBlock};
            Clock::time_point next = Clock::now();
            while (playing)
            {
                signal.Next(inputs[0], inputs[1]);
                host.ProcessBlock(inputs, outputs, kBlock);
                if (counting && audioCpuAtStart < 0)
                {
                    audioCpuAtStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                }
                audioCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                next += std::chrono::microseconds(kBlock * 1000000 / static_cast<int>(kRate));
                std::this_thread::sleep_until(next);
            }
        });

    if (host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))) == 0)
    {
        std::printf("%s opened no editor\n", path);
    }
    else
    {
        const Clock::time_point opened = Clock::now();
        const Clock::time_point start = opened + std::chrono::seconds(2);
        const Clock::time_point end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        double processAtStart = 0;
        long long sleepsAtStart = 0;
        Clock::time_point next = opened;
        while (Clock::now() < end)
        {
            if (!counting && Clock::now() >= start)
            {
                counting = true;
                processAtStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
                sleepsAtStart = OtherThreadsSleeps(ThreadId(), audioThread);
            }
            host.Dispatch(effEditIdle);
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
        const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processAtStart;
        const long long sleeps = OtherThreadsSleeps(ThreadId(), audioThread) - sleepsAtStart;
        const double audioSpent = audioCpuAtStart >= 0 ? audioCpu - audioCpuAtStart : 0.0;
        turn.loaded = true;
        turn.processShare = 100.0 * process / seconds;
        turn.editorShare = 100.0 * (process - audioSpent) / seconds;
        turn.wakesPerSecond = static_cast<double>(sleeps) / seconds;
        host.Dispatch(effEditClose);
    }
    playing = false;
    audio.join();
    host.Dispatch(effMainsChanged, 0, 0);
    display.DestroyWindow(window);
    host.Unload();
    std::printf("%-56s editor %5.2f %% of a core, process %5.2f %%, other threads wake %6.1f /s\n", path,
                turn.editorShare, turn.processShare, turn.wakesPerSecond);
    return turn;
}

void EditorWithSound(benchmark::State& state, const char* ours, const char* peer)
{
    CXHost display;
    if (!display.IsOpen())
    {
        state.SkipWithError("no X display (DISPLAY) or no libX11");
        return;
    }
    if (access(peer, R_OK) != 0)
    {
        state.SkipWithError("the peer is not installed (bench/install-peers.sh)");
        return;
    }
    const char* folder = std::getenv("EDITOR_SOUND_OURS");
    const std::string oursPath =
        folder != nullptr ? std::string(folder) + "/" + (std::strrchr(ours, '/') + 1) : std::string(ours);
    const char* secondsText = std::getenv("EDITOR_SOUND_SECONDS");
    const double seconds = secondsText != nullptr ? std::atof(secondsText) : 10.0;
    STurn sum[2];
    for (auto _ : state)
    {
        for (const char* path : {oursPath.c_str(), peer, peer, oursPath.c_str()})
        {
            const STurn turn = RunTurn(display, path, seconds);
            if (!turn.loaded)
            {
                state.SkipWithError("a contender did not run");
                return;
            }
            STurn& into = sum[path == peer ? 1 : 0];
            into.editorShare += turn.editorShare / 2;
            into.processShare += turn.processShare / 2;
            into.wakesPerSecond += turn.wakesPerSecond / 2;
        }
    }
    state.counters["ours_pct"] = sum[0].editorShare;
    state.counters["peer_pct"] = sum[1].editorShare;
    state.counters["ratio"] = sum[0].editorShare / sum[1].editorShare;
    state.counters["ours_all_pct"] = sum[0].processShare;
    state.counters["peer_all_pct"] = sum[1].processShare;
    state.counters["ours_wakes"] = sum[0].wakesPerSecond;
    state.counters["peer_wakes"] = sum[1].wakesPerSecond;
}

BENCHMARK_CAPTURE(EditorWithSound, LumbraeStVersusLspAnalyzer, LUMBRAE_ST_PATH, kLspAnalyzerPath)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorWithSound, OstrelMonoVersusLspPhaseDetector, OSTREL_MONO_PATH, kLspPhaseDetectorPath)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorWithSound, OstrelStVersusLspPhaseDetector, OSTREL_ST_PATH, kLspPhaseDetectorPath)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorWithSound, VimbrelMsVersusLspPhaseDetector, VIMBREL_MS_PATH, kLspPhaseDetectorPath)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
