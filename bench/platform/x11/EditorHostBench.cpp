// Editors and idle instances in the same X11 host, in turn (A-B-B-A), on the
// test program's Xvfb, while a thread of the host plays blocks of 256 at
// 48 kHz through the effect in real time. Not tests: bench/compare-editors.sh
// and bench/compare-idle.sh run them; CI does not.
//
// OursVersusPeerABBA: quadrell_ms's editor and a peer's (EDITOR_BENCH_PEER, a
// VST 2 library), each opened in a host window and idled every 40 ms for
// EDITOR_BENCH_SECONDS (10 unless set) with a sine playing. Prints, per
// editor, the time from effEditOpen to its first complete frame (the first
// picture of the window that differs from the window's picture 3 s after the
// opening in at most 2 % of its pixels) and the CPU the editor costs per
// second (the host's time in effEditOpen and effEditIdle plus every thread of
// the process but the host's two), then the ratios ours / peer.
//
// IdleCostABBA: the whole process's CPU over IDLE_BENCH_SECONDS (10 unless
// set) of one instance, quadrell_ms's against a peer's, in three cases:
// without an editor and with silence playing, against DPF 3BandEQ
// (IDLE_BENCH_DPF); with its editor open, idled every 40 ms, and silence
// playing, against the same; and with its editor open and a sine playing, so
// that the meters move at the effect's polling rate, against LSP
// para-equalizer-x16-ms (IDLE_BENCH_LSP). Each run settles for 2 s after the
// opening before it counts; IDLE_BENCH_CASE (1 to 3) runs one case alone.
// Prints each run and the ratios ours / peer beside their goals.

#include "platform/x11/tests/X11TestHost.h"
#include "plugin/vst/VstInterface.h"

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

/**
 * A deliverable loaded and running as in a host: opened at 48 kHz and resumed, with blocks of 256 played
 * through processReplacing in real time on a thread of the host's own (a 440 Hz sine at -12 dB, or
 * silence) until Stop or the end.
 */
class CBenchInstance
{
public:
    CBenchInstance(const char* path, bool sound)
    {
        m_library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
        {
            std::printf("cannot load %s: %s\n", path, dlerror());
            return;
        }
        using Entry = AEffect* (*)(audioMasterCallback);
        // Some libraries export only the older entry.
        void* symbol = dlsym(m_library, "VSTPluginMain");
        auto entry = reinterpret_cast<Entry>(symbol != nullptr ? symbol : dlsym(m_library, "main"));
        m_effect = entry != nullptr ? entry(&BenchHostCallback) : nullptr;
        if (m_effect == nullptr)
        {
            return;
        }
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(effSetBlockSize, 0, 256);
        Dispatch(effMainsChanged, 0, 1);
        m_audio = std::thread([this, sound] { Play(sound); });
    }
    ~CBenchInstance()
    {
        Stop();
        if (m_effect != nullptr)
        {
            Dispatch(effMainsChanged, 0, 0);
            Dispatch(effClose);
        }
        if (m_library != nullptr)
        {
            dlclose(m_library);
        }
    }
    CBenchInstance(const CBenchInstance&) = delete;
    CBenchInstance& operator=(const CBenchInstance&) = delete;

    bool IsLoaded() const { return m_effect != nullptr; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }
    /** The CPU time the sound's thread has taken so far, in seconds. */
    double AudioCpu()
    {
        clockid_t clock{};
        return m_audio.joinable() && pthread_getcpuclockid(m_audio.native_handle(), &clock) == 0
                   ? BenchCpuSeconds(clock)
                   : m_audioCpu;
    }
    /** Ends the sound; the CPU time its thread took, in seconds. */
    double Stop()
    {
        if (m_audio.joinable())
        {
            m_playing = false;
            m_audio.join();
        }
        return m_audioCpu;
    }

private:
    void Play(bool sound)
    {
        const double start = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::vector<float> in(2 * 256, 0.0f);
        std::vector<float> out(2 * 256);
        float* inputs[2] = {in.data(), in.data() + 256};
        float* outputs[2] = {out.data(), out.data() + 256};
        double phase = 0;
        BenchClock::time_point next = BenchClock::now();
        while (m_playing)
        {
            for (int i = 0; sound && i < 256; ++i)
            {
                in[static_cast<size_t>(i)] = in[static_cast<size_t>(256 + i)] =
                    static_cast<float>(0.25 * std::sin(phase));
                phase += 2 * M_PI * 440.0 / 48000.0;
            }
            m_effect->processReplacing(m_effect, inputs, outputs, 256);
            next += std::chrono::microseconds(256 * 1000000 / 48000);
            std::this_thread::sleep_until(next);
        }
        m_audioCpu = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    }

    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    std::atomic<bool> m_playing{true};
    double m_audioCpu = 0;
    std::thread m_audio;
};

SEditorRun RunEditor(const char* path, double seconds)
{
    SEditorRun run;
    CBenchInstance instance(path, true);
    if (!instance.IsLoaded())
    {
        return run;
    }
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
    timed([&]
          { instance.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))); });
    // The pictures of the first seconds, one pixel in 16; the first complete frame is the first that differs
    // from the last of them in at most 2 % of its pixels (meters and histories move on).
    std::vector<std::pair<BenchClock::time_point, std::vector<uint32_t>>> pictures;
    const auto looking = std::chrono::duration<double>(std::min(seconds, 3.0));
    BenchClock::time_point next = opened;
    while (BenchClock::now() - opened < std::chrono::duration<double>(seconds))
    {
        timed([&] { instance.Dispatch(effEditIdle); });
        if (BenchClock::now() - opened < looking)
        {
            // Looking costs the host's thread too, outside the editor's calls: no part of the editor's share.
            SyncHost();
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
    timed([&] { instance.Dispatch(effEditClose); });
    const double audio = instance.Stop();
    const double host = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - hostStart;
    const double process = BenchCpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    // Every thread but the host's two (the effect's own helpers, the editor's), plus the host's editor calls.
    const double others = process - audio - host;
    run.cpuMsPerSecond = (hostInEditor + std::max(0.0, others)) * 1000.0 / elapsed;
    DestroyHostWindow(window);
    return run;
}

/** One case of the idle cost: with or without an editor, with sound or silence. */
struct SIdleCase
{
    const char* name;
    bool editor;
    bool sound;
    /** The peer's library and the goal for ours / peer. */
    const char* peer;
    double goal;
};

/** What one run of a case cost, in ms of CPU per 10 s: the whole process, and the parts of it. */
struct SIdleCost
{
    double process = -1;
    /** The host's thread inside effEditIdle. */
    double idleCalls = 0;
    /** The host's audio thread (processReplacing and its own loop). */
    double audio = 0;
};

/**
 * What one instance of `path` costs while it runs the case for `seconds`, counted from 2 s after its
 * opening (and its editor's); a process cost of -1 when it could not be loaded or its editor not opened.
 */
SIdleCost RunIdle(const char* path, const SIdleCase& idleCase, double seconds)
{
    SIdleCost cost;
    CBenchInstance instance(path, idleCase.sound);
    if (!instance.IsLoaded())
    {
        return cost;
    }
    const ::Window window = idleCase.editor ? CreateHostWindow(0, 0, 1280, 1000) : 0;
    if (idleCase.editor &&
        instance.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))) == 0)
    {
        std::printf("%s opened no editor\n", path);
        DestroyHostWindow(window);
        return cost;
    }
    const BenchClock::time_point opened = BenchClock::now();
    const BenchClock::time_point counting = opened + std::chrono::seconds(2);
    const BenchClock::time_point end =
        counting + std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds));
    double processStart = -1;
    double audioStart = 0;
    double idleCalls = 0;
    BenchClock::time_point next = opened;
    while (BenchClock::now() < end)
    {
        if (processStart < 0 && BenchClock::now() >= counting)
        {
            processStart = BenchCpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            audioStart = instance.AudioCpu();
            idleCalls = 0;
        }
        if (idleCase.editor)
        {
            const double before = BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            instance.Dispatch(effEditIdle);
            idleCalls += BenchCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        }
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
    }
    const double perTenSeconds = 1000.0 * 10.0 / seconds;
    cost.process = (BenchCpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * perTenSeconds;
    cost.audio = (instance.AudioCpu() - audioStart) * perTenSeconds;
    cost.idleCalls = idleCalls * perTenSeconds;
    if (idleCase.editor)
    {
        instance.Dispatch(effEditClose);
        DestroyHostWindow(window);
    }
    return cost;
}

const char* BenchEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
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

TEST(EditorHostBench, IdleCostABBA)
{
    ASSERT_NE(HostDisplay(), nullptr) << "no Xvfb";
    const char* dpf = BenchEnvironment("IDLE_BENCH_DPF", "/usr/lib/vst/3BandEQ-vst.so");
    const char* lsp = BenchEnvironment("IDLE_BENCH_LSP", "/usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so");
    const double seconds = std::atof(BenchEnvironment("IDLE_BENCH_SECONDS", "10"));
    const SIdleCase cases[] = {
        {"without an editor, silence", false, false, dpf, 1.2},
        {"editor open, silence", true, false, dpf, 1.5},
        {"editor open, meters moving", true, true, lsp, 0.3},
    };
    // IDLE_BENCH_CASE (1 to 3) runs that case alone.
    const int only = std::atoi(BenchEnvironment("IDLE_BENCH_CASE", "0"));
    for (const SIdleCase& idleCase : cases)
    {
        if (only != 0 && &idleCase != &cases[only - 1])
        {
            continue;
        }
        const char* order[] = {QUADRELL_MS_LIBRARY, idleCase.peer, idleCase.peer, QUADRELL_MS_LIBRARY};
        double ours = 0;
        double theirs = 0;
        for (const char* path : order)
        {
            const SIdleCost cost = RunIdle(path, idleCase, seconds);
            std::printf(
                "%-28s %-56s %7.1f ms per 10 s (idle calls %6.1f, audio thread %6.1f, the rest %6.1f)\n",
                idleCase.name, path, cost.process, cost.idleCalls, cost.audio,
                cost.process - cost.idleCalls - cost.audio);
            (path == idleCase.peer ? theirs : ours) += cost.process / 2;
        }
        std::printf("%-28s ours %.1f, peer %.1f ms per 10 s: ours / peer %.3f (goal: at most %.1f)\n\n",
                    idleCase.name, ours, theirs, ours / theirs, idleCase.goal);
    }
}

} // namespace
