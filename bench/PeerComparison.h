#pragma once
// What the benchmarks that set a product beside a peer plug-in share: parameters set by their displayed
// values, plug-ins loaded and set up through the project's host, and turns (ours, peer, peer, ours)
// timed in process CPU time around the processing calls only, five pairs of them giving median figures.
// A turn plays 120 seconds of audio at 48 kHz (the environment variable PEERS_TURN_SECONDS sets another
// length, as the profiles under valgrind need).

#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace peers
{
/** The block sizes every product meets its peer at: a host's small buffers and automation splits to its
 * largest. */
inline const std::vector<int64_t> kPeerBlocks = {16, 32, 64, 512, 2048};

/** The process's CPU time in seconds. */
double ProcessSeconds();
/** The calling thread's CPU time in seconds. */
double ThreadSeconds();
double Median(std::vector<double> values);

/** Sets parameter `name` to the normalised value (of `steps` + 1 tried) whose display reads closest to
 * `target`. */
bool SetNearest(CPluginHost& host, const std::string& name, double target, int32_t steps = 4000);

enum class EDisplayMatch
{
    Whole,
    Prefix
};
/** Sets parameter `name` to the first normalised value (of 1001 tried) whose display is, or starts with,
 * `wanted`. */
bool SetDisplay(CPluginHost& host, const std::string& name, const std::string& wanted,
                EDisplayMatch match = EDisplayMatch::Whole);

/** Stereo signal, one vector per channel. */
typedef std::vector<std::vector<float>> Signal;
typedef std::function<bool(CPluginHost&)> Setup;

/** How the contenders are prepared and how a turn plays the signal. */
struct STurnPlan
{
    /** Frames of the signal played per pass (whole blocks of it); a turn repeats it for TurnSeconds. */
    int32_t signalFrames;
    /** The plug-in's parameters are set before it is resumed (rate and block size set before loading). */
    bool setupBeforeResume;
    /**
     * Each pass is timed on its own and what the plug-in reported to the host is dropped between passes,
     * outside the timing, so the record never grows into an allocation.
     */
    bool clearCallsBetweenPasses;
};

/** One contender: a loaded plug-in set up for the comparison, with its own output buffers. */
struct SContender
{
    CPluginHost host;
    std::vector<float> outLeft, outRight;
};

/** Loads `path` at 48 kHz with blocks of `block`, sets it up and resumes it; false (skipping) on failure. */
bool Prepare(benchmark::State& state, SContender& contender, const char* path, int32_t block,
             const Setup& setup, const STurnPlan& plan);

/** Seconds of audio a turn plays: 120, or PEERS_TURN_SECONDS where that holds a positive number. */
double TurnSeconds();

/** Passes of the plan's signal a turn plays (at least one). */
int32_t Passes(const STurnPlan& plan);

/** One turn: the signal Passes(plan) times, block by block; the process CPU seconds of those calls. */
double Turn(SContender& contender, Signal& signal, int32_t block, const STurnPlan& plan);

/** The frames one turn plays. */
double TurnFrames(int32_t block, const STurnPlan& plan);

/**
 * Ours against a peer plug-in on `signal` at blocks of state.range(0): a warm-up turn each, then five pairs
 * of turns (ours, peer, peer, ours); counters ours_ns and peer_ns per stereo frame and their ratio, medians.
 */
void RunAgainstPeer(benchmark::State& state, const char* ours, const Setup& setupOurs, const char* peer,
                    const Setup& setupPeer, Signal signal, const STurnPlan& plan);
} // namespace peers
