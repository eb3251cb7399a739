/*
 * Compares the CPU cost of two plug-ins by playing one signal through both and timing their
 * processing calls. RunAgainstPeer prepares each contender, discards a first turn from each, then
 * interleaves measured turns and reduces them to medians. Turn and TurnFrames both take their
 * repeat count from Passes, so a measured time and the frames it is divided by stay in step.
 * SetNearest and SetDisplay suit the setup callbacks: they find a parameter value by trying values
 * and reading the display back.
 */
#include "bench/PeerComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int32_t kPairs = 5;

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
} // namespace

double peers::ProcessSeconds()
{
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double peers::ThreadSeconds()
{
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

double peers::TurnSeconds()
{
    const char* text = std::getenv("PEERS_TURN_SECONDS");
    const double seconds = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    // Unparsable text reads as 0 and falls back to 120, as do negative, NaN and over-an-hour
    // values. The upper limit also keeps the pass count within int32_t.
    return seconds > 0.0 && seconds <= 3600.0 ? seconds : 120.0;
}

int32_t peers::Passes(const STurnPlan& plan)
{
    // A 96000-frame signal at the default length gives 120 * 48000 / 96000 = 60 passes.
    // signalFrames must be positive, since it is the divisor.
    const double passes = std::round(TurnSeconds() * kRate / plan.signalFrames);
    return passes > 1.0 ? static_cast<int32_t>(passes) : 1;
}

double peers::Median(std::vector<double> values)
{
    // The vector came by value, so sorting leaves the caller's order alone. An even count averages
    // the middle two: 1, 2, 4, 8 gives 3.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Tries every step on the live plug-in, so the parameter really moves during the search. True
// means that the name exists, not that the display came near the target. `steps` must be positive.
bool peers::SetNearest(CPluginHost& host, const std::string& name, double target, int32_t steps)
{
    const int32_t index = host.FindParameter(name);
    if (index < 0)
    {
        return false;
    }
    float best = 0.0f;
    double bestDistance = 1e300;
    for (int32_t i = 0; i <= steps; ++i)
    {
        const float value = static_cast<float>(i) / static_cast<float>(steps);
        host.Effect()->setParameter(host.Effect(), index, value);
        const std::string display = host.ParameterDisplay(index);
        char* end = nullptr;
        const double shown = std::strtod(display.c_str(), &end);
        // A display that doesn't start with a number, such as "Off", leaves `end` at the start and
        // is passed over. The strict comparison keeps the lowest value among equal distances.
        if (end != display.c_str() && std::fabs(shown - target) < bestDistance)
        {
            bestDistance = std::fabs(shown - target);
            best = value;
        }
    }
    // The scan ends with the parameter at 1.0, so the winner has to be set again.
    host.Effect()->setParameter(host.Effect(), index, best);
    return true;
}

bool peers::SetDisplay(CPluginHost& host, const std::string& name, const std::string& wanted,
                       EDisplayMatch match)
{
    const int32_t index = host.FindParameter(name);
    for (int32_t i = 0; index >= 0 && i <= 1000; ++i)
    {
        const float value = static_cast<float>(i) / 1000.0f;
        host.Effect()->setParameter(host.Effect(), index, value);
        const std::string display = host.ParameterDisplay(index);
        // Searching backwards from position 0 can match only at the start, so "10" as a prefix
        // also accepts "100". The match stays set; without one the parameter is left at 1.0.
        if (match == EDisplayMatch::Prefix ? display.rfind(wanted, 0) == 0 : display == wanted)
        {
            return true;
        }
    }
    return false;
}

bool peers::Prepare(benchmark::State& state, SContender& contender, const char* path, int32_t block,
                    const Setup& setup, const STurnPlan& plan)
{
    if (plan.setupBeforeResume)
    {
        contender.host.SetSampleRate(kRate);
        contender.host.SetBlockSize(block);
    }
    if (!contender.host.Load(path))
    {
        state.SkipWithError((std::string(path) + ": " + contender.host.Error()).c_str());
        return false;
    }
    if (!plan.setupBeforeResume)
    {
        contender.host.SetSampleRate(kRate);
        contender.host.SetBlockSize(block);
        // Here the plug-in is already running when its parameters are set; the other order resumes
        // it only after setup.
        contender.host.Dispatch(effMainsChanged, 0, 1);
    }
    if (!setup(contender.host))
    {
        state.SkipWithError((std::string(path) + ": a parameter was not found").c_str());
        return false;
    }
    if (plan.setupBeforeResume)
    {
        contender.host.Dispatch(effMainsChanged, 0, 1);
    }
    if (plan.clearCallsBetweenPasses)
    {
        // Room for 65536 records up front keeps the timed calls from growing the list until a pass
        // exceeds that.
        contender.host.calls.reserve(1 << 16);
    }
    contender.outLeft.assign(static_cast<size_t>(block), 0.0f);
    contender.outRight.assign(static_cast<size_t>(block), 0.0f);
    return true;
}

double peers::Turn(SContender& contender, Signal& signal, int32_t block, const STurnPlan& plan)
{
    float* out[2] = {contender.outLeft.data(), contender.outRight.data()};
    // The division drops a partial last block: 48000 frames at 2048 make 23 blocks, or 47104
    // frames. Both channels must hold at least that many samples.
    const int32_t blocks = plan.signalFrames / block;
    const int32_t passes = Passes(plan);
    double spent = 0.0;
    double begin = ProcessSeconds();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* in[2] = {signal[0].data() + b * block, signal[1].data() + b * block};
            contender.host.ProcessBlock(in, out, block);
        }
        if (plan.clearCallsBetweenPasses)
        {
            // Bank the pass before clearing and restart the clock after it, so the clearing is not
            // counted.
            spent += ProcessSeconds() - begin;
            contender.host.calls.clear();
            begin = ProcessSeconds();
        }
    }
    if (!plan.clearCallsBetweenPasses)
    {
        spent = ProcessSeconds() - begin;
    }
    benchmark::DoNotOptimize(contender.outLeft.data());
    return spent;
}

double peers::TurnFrames(int32_t block, const STurnPlan& plan)
{
    return static_cast<double>(plan.signalFrames / block * block) * Passes(plan);
}

void peers::RunAgainstPeer(benchmark::State& state, const char* ours, const Setup& setupOurs,
                           const char* peer, const Setup& setupPeer, Signal signal, const STurnPlan& plan)
{
    const auto block = static_cast<int32_t>(state.range(0));
    SContender contenders[2];
    if (!Prepare(state, contenders[0], ours, block, setupOurs, plan) ||
        !Prepare(state, contenders[1], peer, block, setupPeer, plan))
    {
        return;
    }
    std::vector<double> oursNs, peerNs, ratios;
    const double frames = TurnFrames(block, plan);
    for (auto _ : state)
    {
        // Warm both up (work buffers, caches, the processor's clock).
        Turn(contenders[0], signal, block, plan);
        Turn(contenders[1], signal, block, plan);
        for (int32_t pair = 0; pair < kPairs; ++pair)
        {
            // The mirrored order cancels steady drift: if successive turns cost 0, 1, 2 and 3
            // extra, each side gets 3.
            const double a = Turn(contenders[0], signal, block, plan);
            const double b = Turn(contenders[1], signal, block, plan);
            const double c = Turn(contenders[1], signal, block, plan);
            const double d = Turn(contenders[0], signal, block, plan);
            oursNs.push_back(1e9 * (a + d) / (2.0 * frames));
            peerNs.push_back(1e9 * (b + c) / (2.0 * frames));
            ratios.push_back((a + d) / (b + c));
        }
    }
    // Each benchmark iteration adds five entries per list. The ratio is the median of the
    // per-group ratios, so it need not equal ours_ns / peer_ns.
    state.counters["ours_ns"] = Median(oursNs);
    state.counters["peer_ns"] = Median(peerNs);
    state.counters["ratio"] = Median(ratios);
}
