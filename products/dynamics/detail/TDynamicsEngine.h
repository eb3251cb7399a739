#pragma once

#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/dynamics/CPeakFollower.h"
#include "plugin/dsp/dynamics/CRMSDetector.h"
#include "plugin/dsp/dynamics/DecibelLookups.h"
#include "plugin/dsp/filters/CBiquadSection.h"
#include "plugin/dsp/filters/COversampler.h"
#include "products/dynamics/CdBCompFunction.h"
#include "products/dynamics/detail/DynamicsDetection.h"
#include "products/dynamics/detail/DynamicsGainLanes.h"
#include "products/dynamics/detail/DynamicsParameters.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

/** How a hold time becomes whole samples. */
enum class EHoldConversion
{
    Truncate,
    Round
};

/** With ramps, whether a block's start values are taken before or after its increments are converted. */
enum class ERampIntake
{
    /** Increments scaled with the oversampling in force before the block (the stereo module). */
    IncrementsFirst,
    /** Increments scaled with the block's own oversampling (the mono module). */
    ValuesFirst
};

/** How the mono module differs from the stereo one in its processing; the modules name their choice. */
struct DynamicsVariant
{
    EHoldConversion hold;
    ERampIntake rampIntake;
};

/**
 * The signal path of the dynamics processors for one or two channels:
 * pre-gain, input filter, side-chain filter, peak/RMS and feed-forward/
 * feedback detection, channel link (two channels), the static gain curve, the
 * dry/wet mix with makeup, all at 1, 2 or 4 times the host rate, then the
 * linked brickwall limiter, post gain and the output meters at the host rate.
 *
 * Parameter records hold the inputs in internal units: record 0 the current
 * values, records 1 and 2 their per-sample first and second differences.
 * Audio thread: no allocation outside Initialize and copying.
 */
template <int32_t Channels> class TDynamicsEngine
{
public:
    static constexpr int32_t kInputCount = Channels == 2 ? DynStereoInputCount : DynMonoInputCount;
    static constexpr int32_t kOversamplingOrder = 3;
    static constexpr bool kOversamplingSteep = true;
    /** Frames per stretch of the feed-forward block path (its working arrays live on the stack). */
    static constexpr int32_t kStretch = 128;

    struct Channel
    {
        CPeakFollower inputPeak;
        CPeakFollower outputPeak;
        CRMSDetector inputRMS;
        CRMSDetector outputRMS;
        CPeakFollower inputMeter;
        CPeakFollower outputMeter;
        CPeakFollower limiterPeak;
        CBiquadSection sideChainHighPass;
        CBiquadSection sideChainLowPass;
        CBiquadSection outputHighPass;
        CBiquadSection outputLowPass;
        CBiquadSection mainHighPass;
        CBiquadSection mainLowPass;
        float maxInput = 0.0f;
        float maxOutput = 0.0f;
        float gain = 1.0f;
        float envelope = 0.0f;
    };

    explicit TDynamicsEngine(DynamicsVariant variant) : m_variant(variant), m_oversampler(2)
    {
        std::memset(m_records, 0, sizeof m_records);
        PrepareDecibelLookups();
    }

    /**
     * The rate is stored by the caller's Initialize; empties the RMS windows
     * and sizes their rings for the window set, or the default window if that
     * is longer (allocates).
     */
    void Initialize(double sampleRate)
    {
        m_sampleRate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 0.0;
        UpdateRateScales();
        for (Channel& c : m_channels)
        {
            c.inputRMS.Reset();
            c.outputRMS.Reset();
            c.outputMeter.SetTimes(0.0f, 0, static_cast<float>(0.1 * m_sampleRate));
        }
        const float defaultWindow =
            static_cast<float>(GetDynamicsInputDescriptions()[DynRmsAverage].defaultValue * m_samplesPerMs);
        PrepareRings(m_records[0][DynRmsAverage] > defaultWindow ? m_records[0][DynRmsAverage]
                                                                 : defaultWindow);
    }

    /**
     * Not on the audio thread: the RMS rings grow (or shrink) to the window
     * set, keeping the squares they hold. Until then a longer window set on
     * the audio thread is cut to the ring, as larger blocks run in slices
     * until the effect prepares for them.
     */
    void PrepareRings() { PrepareRings(m_records[0][DynRmsAverage]); }

    /** False (nothing changed) when the rate is 0 or the source does not hold kInputCount values. */
    bool SetParameters(const IConstValueArray& values)
    {
        if (m_sampleRate == 0.0 || values.GetCount() != kInputCount)
        {
            return false;
        }
        const bool resetInput = m_records[0][DynResetMaxInput] > 0.5f;
        const bool resetOutput = m_records[0][DynResetMaxOutput] > 0.5f;

        m_stages = static_cast<int32_t>(Sanitized(values, DynOversampling));
        m_oversamplingFactor = 1 << m_stages;
        UpdateRateScales();
        ConvertParameters(0, values);

        if ((m_records[0][DynResetMaxInput] > 0.5f) != resetInput)
        {
            for (Channel& c : m_channels)
            {
                c.maxInput = 0.0f;
            }
        }
        if ((m_records[0][DynResetMaxOutput] > 0.5f) != resetOutput)
        {
            for (Channel& c : m_channels)
            {
                c.maxOutput = 0.0f;
            }
        }
        m_sideChainFilterOn = m_records[0][DynSCFilterOn] > 0.5f;
        m_filterOn = m_records[0][DynFilterOn] > 0.5f;
        m_listenSideChain = m_records[0][DynListenSC] > 0.5f;
        m_autoGain = m_records[0][DynAutoGain] > 0.5f;
        if (Channels == 2)
        {
            m_linkMode = static_cast<int32_t>(Sanitized(values, DynLink) + 0.5f);
        }
        m_oversampler.Configure(m_stages, kOversamplingOrder, kOversamplingSteep);
        for (Channel& c : m_channels)
        {
            c.inputMeter.SetTimes(0.0f, 0, static_cast<float>(100.0 * m_samplesPerMs));
        }
        const bool limiterOn = Sanitized(values, DynLimiterOn) > 0.5f;
        if (!limiterOn && m_limiterOn)
        {
            m_limiterGain = 1.0f;
            for (Channel& c : m_channels)
            {
                c.limiterPeak.Reset();
            }
        }
        m_limiterOn = limiterOn;
        UpdateCoefficients();
        return true;
    }

    /**
     * One block: `Channels` inputs into `Channels` outputs, written or added.
     * With too few buffers the replacing form clears the outputs it has.
     */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources, bool accumulate)
    {
        m_processed = true;
        if (inputs.GetCount() < Channels || outputs.GetCount() < Channels)
        {
            if (!accumulate)
            {
                ClearOutputs(outputs, count);
            }
            return;
        }
        const SRampTaken ramp = TakeSources(sources);

        const float* in[Channels];
        float* out[Channels];
        int32_t inStride[Channels];
        int32_t outStride[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            in[c] = inputs.GetChannel(c).GetData();
            inStride[c] = inputs.GetChannel(c).GetStride();
            out[c] = outputs.GetChannel(c).GetData();
            outStride[c] = outputs.GetChannel(c).GetStride();
            if (out[c] == nullptr)
            {
                // A channel without storage takes nothing; the parameters of this block still apply.
                return;
            }
        }
        bool haveInputs = true;
        for (int32_t c = 0; c < Channels; ++c)
        {
            haveInputs = haveInputs && in[c] != nullptr;
        }
        if (haveInputs && !ramp.ramping && m_stages == 0 && !m_limiterOn &&
            (Channels == 1 || m_linkMode == 0))
        {
            ProcessUnlinked(in, inStride, out, outStride, count, accumulate);
            return;
        }
        ProcessFrames(in, inStride, out, outStride, count, accumulate, ramp);
    }

    /** One host-rate frame, in place. */ /** One host-rate frame, in place. */
    void ProcessFrame(float* samples)
    {
        for (int32_t c = 0; c < Channels; ++c)
        {
            samples[c] = Bounded(samples[c]);
        }
        if (m_stages == 0)
        {
            ProcessSample(samples);
        }
        else
        {
            auto sample = [this](float* s) { ProcessSample(s); };
            m_oversampler.Process(sample, samples, m_stages);
        }
        if (!m_listenSideChain)
        {
            if (m_limiterOn)
            {
                float b = 0.0f;
                for (int32_t c = 0; c < Channels; ++c)
                {
                    m_channels[c].limiterPeak.Process(samples[c]);
                    const float e = m_channels[c].limiterPeak.GetEnvelope();
                    b = e > b ? e : b;
                }
                const float a = m_records[0][DynHardSoft];
                if (b > 2.0f - a)
                {
                    m_limiterGain = 1.0f / b;
                }
                else if (b > a)
                {
                    m_limiterGain = (b - (b - a) * (b - a) / (4.0f * (1.0f - a))) / b;
                }
                // Below the knee start the limiter keeps the gain it last had: it releases only
                // through its follower, never by jumping back to unity.
                for (int32_t c = 0; c < Channels; ++c)
                {
                    samples[c] *= m_limiterGain;
                }
            }
            const float postGain = m_records[0][DynPostGain];
            for (int32_t c = 0; c < Channels; ++c)
            {
                samples[c] *= postGain;
            }
        }
        for (int32_t c = 0; c < Channels; ++c)
        {
            Channel& ch = m_channels[c];
            samples[c] = Ceiled(samples[c]);
            ch.outputMeter.Process(samples[c]);
            const float e = ch.outputMeter.GetEnvelope();
            ch.maxOutput = e > ch.maxOutput ? e : ch.maxOutput;
        }
    }

    /**
     * Up to kStretch frames at the host rate, without limiter, link or
     * feedback detection, step by step over the whole stretch: the followers
     * of all channels in the lanes of one recursion, the RMS windows in one
     * loop, the gains on vectors. Every state takes the same values, sample
     * for sample, as in the frame path, which keeps each step's arithmetic.
     */
    void ProcessFeedForwardStretch(const float* const* in, const int32_t* inStride, float* const* out,
                                   const int32_t* outStride, int32_t count, bool accumulate)
    {
        const float* r = m_records[0];
        const float preGain = r[DynPreGain];
        float dry[Channels][kStretch];
        float x[Channels][kStretch];
        float sideStore[Channels][kStretch];
        float peak[Channels][kStretch];
        float rms[Channels][kStretch];
        float meter[Channels][kStretch];
        float gain[Channels][kStretch];
        const float* side[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            Channel& ch = m_channels[c];
            BoundedTimes(in[c], inStride[c], count, preGain, dry[c], x[c]);
            if (m_filterOn)
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    x[c][i] = ch.mainLowPass.Process(ch.mainHighPass.Process(x[c][i]));
                }
            }
            side[c] = x[c];
            if (m_sideChainFilterOn)
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    sideStore[c][i] = ch.sideChainLowPass.Process(ch.sideChainHighPass.Process(x[c][i]));
                }
                side[c] = sideStore[c];
            }
        }
        // The input meters, the input peak followers and the input windows (their RMS only when it
        // counts).
        const float peakRms = r[DynPeakRms];
        float* rmsOut[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            rmsOut[c] = peakRms != 0.0f ? rms[c] : nullptr;
        }
        RunDetectors(&Channel::inputMeter, Rows(x), &Channel::inputPeak, side, &Channel::inputRMS, side,
                     Rows(meter), Rows(peak), rmsOut, count, &Channel::maxInput);
        for (int32_t c = 0; c < Channels; ++c)
        {
            Channel& ch = m_channels[c];
            // The blend of Detect without the output's share (its factor is 0): the peak, moved
            // toward the RMS.
            if (peakRms != 0.0f)
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    peak[c][i] = peak[c][i] + (rms[c][i] - peak[c][i]) * peakRms;
                }
            }
            dynamicsgain::GainsOf(peak[c], gain[c], count, m_curveSettings);
            if (count > 0)
            {
                ch.envelope = peak[c][count - 1];
                ch.gain = gain[c][count - 1];
            }
        }
        // Apply's gain, output detectors' inputs and dry/wet blend, then post gain. `peak` now
        // holds the output detectors' inputs and `rms` the outputs.
        const float dryWet = r[DynDryWet];
        const float postGain = r[DynPostGain];
        for (int32_t c = 0; c < Channels; ++c)
        {
            Channel& ch = m_channels[c];
            Blend(x[c], gain[c], dry[c], count, dryWet, postGain, peak[c], rms[c]);
            if (m_sideChainFilterOn)
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    peak[c][i] = ch.outputLowPass.Process(ch.outputHighPass.Process(peak[c][i]));
                }
            }
        }
        const float* detected[Channels];
        float* noRms[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            detected[c] = peak[c];
            noRms[c] = nullptr;
        }
        RunDetectors(&Channel::outputMeter, Rows(rms), &Channel::outputPeak, detected, &Channel::outputRMS,
                     detected, Rows(meter), Rows(gain), noRms, count, &Channel::maxOutput);
        for (int32_t c = 0; c < Channels; ++c)
        {
            float* to = out[c];
            const ptrdiff_t stride = outStride[c];
            for (int32_t i = 0; i < count; ++i)
            {
                if (accumulate)
                {
                    to[i * stride] += rms[c][i];
                }
                else
                {
                    to[i * stride] = rms[c][i];
                }
            }
        }
    }

    /** One stretch of both channels as the paired path holds it: every row two to a sample. */
    struct SPairStage
    {
        float dry[2 * kStretch];
        float x[2 * kStretch];
        float sideStore[2 * kStretch];
        /** The peak envelopes, then the output detectors' inputs. */
        float peak[2 * kStretch];
        /** The windows' RMS, then the outputs. */
        float rms[2 * kStretch];
        float gain[2 * kStretch];
        /** The side chain: x, or sideStore behind its filters. */
        const float* side;
    };

    /**
     * ProcessFeedForwardStretch for two channels whose windows stand alike
     * (CRMSDetector::InLockstep, the input windows and the output windows):
     * both channels' samples side by side, two to a sample, through every
     * step, so that the followers' recursions run in the lanes of one beside
     * both windows' sums, and the vector steps take both channels at once.
     * Every state takes the same values, sample for sample.
     */
    void ProcessFeedForwardPairs(const float* const* in, const int32_t* inStride, float* const* out,
                                 const int32_t* outStride, int32_t count, bool accumulate)
    {
        SPairStage stage;
        FrontPairs(in, inStride, count, stage);
        DetectInputPairs(stage, count);
        BackPairs(stage, count, out, outStride, accumulate);
        DetectOutputPairs(stage, count);
    }

    /** Frames of a stretch of the pipelined path. */
    static constexpr int32_t kPipelineStretch = 32;

    /**
     * Whether ProcessFeedForwardPipelined takes a block of `count` frames:
     * whole stretches, at least two, where the processor runs the eight-lane
     * detection loop, with the windows in lockstep.
     */
    bool Pipelines(int32_t count) const
    {
        return Channels == 2 && count >= 2 * kPipelineStretch && count % kPipelineStretch == 0 &&
               dynamicsdetection::Available() &&
               CRMSDetector::InLockstep(m_channels[0].inputRMS, m_channels[Channels - 1].inputRMS) &&
               CRMSDetector::InLockstep(m_channels[0].outputRMS, m_channels[Channels - 1].outputRMS);
    }

    /**
     * ProcessFeedForwardPairs over a block in stretches, whose output
     * detectors run one stretch behind, in the lanes of the next stretch's
     * input detectors: one recursion of eight lanes and four sums for both.
     * Each detector takes its samples in their order, so every state is as
     * the stretches one by one leave it.
     */
    void ProcessFeedForwardPipelined(const float* const* in, const int32_t* inStride, float* const* out,
                                     const int32_t* outStride, int32_t count, bool accumulate)
    {
        constexpr int32_t n = kPipelineStretch;
        SPairStage stages[2];
        for (int32_t first = 0, k = 0; first < count; first += n, ++k)
        {
            SPairStage& stage = stages[k & 1];
            const float* from[2];
            float* to[2];
            for (int32_t c = 0; c < 2; ++c)
            {
                from[c] = in[c] + static_cast<ptrdiff_t>(first) * inStride[c];
                to[c] = out[c] + static_cast<ptrdiff_t>(first) * outStride[c];
            }
            FrontPairs(from, inStride, n, stage);
            if (k == 0)
            {
                DetectInputPairs(stage, n);
            }
            else
            {
                DetectBothPairs(stage, stages[(k + 1) & 1], n);
            }
            BackPairs(stage, n, to, outStride, accumulate);
        }
        DetectOutputPairs(stages[(count / n + 1) & 1], n);
    }

    /** Bound, pre-gain, input filter and side-chain filter of a stretch into the stage. */
    void FrontPairs(const float* const* in, const int32_t* inStride, int32_t count, SPairStage& stage)
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        float* const x = stage.x;
        BoundedTimesPairs(in, inStride, count, m_records[0][DynPreGain], stage.dry, x);
        if (m_filterOn)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                x[2 * i] = left.mainLowPass.Process(left.mainHighPass.Process(x[2 * i]));
                x[2 * i + 1] = right.mainLowPass.Process(right.mainHighPass.Process(x[2 * i + 1]));
            }
        }
        stage.side = x;
        if (m_sideChainFilterOn)
        {
            float* const side = stage.sideStore;
            for (int32_t i = 0; i < count; ++i)
            {
                side[2 * i] = left.sideChainLowPass.Process(left.sideChainHighPass.Process(x[2 * i]));
                side[2 * i + 1] =
                    right.sideChainLowPass.Process(right.sideChainHighPass.Process(x[2 * i + 1]));
            }
            stage.side = side;
        }
    }

    /** The followers of the input detectors: both meters over x, both peak followers over the side chain. */
    std::array<CPeakFollower*, 4> InputFollowers()
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        return {&left.inputMeter, &right.inputMeter, &left.inputPeak, &right.inputPeak};
    }

    /** The followers of the output detectors: both meters over the outputs, both peak followers over w. */
    std::array<CPeakFollower*, 4> OutputFollowers()
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        return {&left.outputMeter, &right.outputMeter, &left.outputPeak, &right.outputPeak};
    }

    /** The input meters over x, the input peak followers and windows over the side chain. */
    void DetectInputPairs(SPairStage& stage, int32_t count)
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        float peaks[4];
        const std::array<CPeakFollower*, 4> followers = InputFollowers();
        if (m_records[0][DynPeakRms] != 0.0f)
        {
            CRMSDetector::TLockstepPair<true> run(left.inputRMS, right.inputRMS, stage.side, count);
            CPeakFollower::ProcessQuadPairs(followers.data(), stage.x, stage.side, stage.peak, peaks, count,
                                            run);
            run.Finish(stage.rms);
        }
        else
        {
            CRMSDetector::TLockstepPair<false> run(left.inputRMS, right.inputRMS, stage.side, count);
            CPeakFollower::ProcessQuadPairs(followers.data(), stage.x, stage.side, stage.peak, peaks, count,
                                            run);
            run.Finish(nullptr);
        }
        TakeMaxima(&Channel::maxInput, peaks);
    }

    /** The output meters over the outputs (`rms`), the output peak followers and windows over w (`peak`). */
    void DetectOutputPairs(SPairStage& stage, int32_t count)
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        float peaks[4];
        const std::array<CPeakFollower*, 4> followers = OutputFollowers();
        CRMSDetector::TLockstepPair<false> run(left.outputRMS, right.outputRMS, stage.peak, count);
        CPeakFollower::ProcessQuadPairs(followers.data(), stage.rms, stage.peak, nullptr, peaks, count, run);
        run.Finish(nullptr);
        TakeMaxima(&Channel::maxOutput, peaks);
    }

    /** DetectInputPairs of `stage` and DetectOutputPairs of `before` in one eight-lane loop. */
    void DetectBothPairs(SPairStage& stage, SPairStage& before, int32_t count)
    {
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        CRMSDetector::TLockstepPair<false> outputs(left.outputRMS, right.outputRMS, before.peak, count);
        if (m_records[0][DynPeakRms] != 0.0f)
        {
            CRMSDetector::TLockstepPair<true> inputs(left.inputRMS, right.inputRMS, stage.side, count);
            DetectBoth(stage, inputs, before, outputs, count);
            inputs.Finish(stage.rms);
        }
        else
        {
            CRMSDetector::TLockstepPair<false> inputs(left.inputRMS, right.inputRMS, stage.side, count);
            DetectBoth(stage, inputs, before, outputs, count);
            inputs.Finish(nullptr);
        }
        outputs.Finish(nullptr);
    }

    template <class TInputs>
    void DetectBoth(SPairStage& stage, TInputs& inputs, SPairStage& before,
                    CRMSDetector::TLockstepPair<false>& outputs, int32_t count)
    {
        dynamicsdetection::SHalf a, b;
        const std::array<CPeakFollower*, 4> in = InputFollowers();
        const std::array<CPeakFollower*, 4> out = OutputFollowers();
        HandOver(in, inputs, stage.x, stage.side, stage.peak, a);
        HandOver(out, outputs, before.rms, before.peak, nullptr, b);
        dynamicsdetection::RunBoth(a, b, count);
        TakeBack(a, in, inputs);
        TakeBack(b, out, outputs);
        TakeMaxima(&Channel::maxInput, a.followers.highest);
        TakeMaxima(&Channel::maxOutput, b.followers.highest);
    }

    /** Followers and windows as the eight-lane loop takes them. */
    template <class TWindows>
    static void HandOver(const std::array<CPeakFollower*, 4>& followers, TWindows& windows, const float* low,
                         const float* high, float* highEnvelopes, dynamicsdetection::SHalf& half)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            const CPeakFollower& f = *followers[k];
            half.followers.attack[k] = f.GetAttackCoefficient();
            half.followers.release[k] = f.GetReleaseCoefficient();
            half.followers.envelope[k] = f.GetEnvelope();
            half.followers.holdCount[k] = f.GetHoldCount();
            half.followers.holdCounter[k] = f.GetHoldCounter();
            half.followers.clip[k] = f.IsClipped() ? -1 : 0;
        }
        half.low = low;
        half.high = high;
        half.highEnvelopes = highEnvelopes;
        const typename TWindows::SState state = windows.Begin();
        half.windows.squares = windows.GetSquares();
        half.windows.leaving = windows.GetLeaving();
        half.windows.sums = windows.GetSums();
        for (int32_t k = 0; k < 2; ++k)
        {
            half.windows.sum[k] = state.sum[k];
            half.windows.fresh[k] = state.fresh[k];
        }
        half.windows.restart = state.restart;
        half.windows.window = windows.GetWindow();
    }

    /** The states the eight-lane loop leaves back into the followers and windows. */
    template <class TWindows>
    static void TakeBack(const dynamicsdetection::SHalf& half, const std::array<CPeakFollower*, 4>& followers,
                         TWindows& windows)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            followers[k]->SetState(half.followers.envelope[k], half.followers.holdCounter[k],
                                   half.followers.clip[k] != 0);
        }
        typename TWindows::SState state = windows.Begin();
        state.sum = typename TWindows::Double2{half.windows.sum[0], half.windows.sum[1]};
        state.fresh = typename TWindows::Double2{half.windows.fresh[0], half.windows.fresh[1]};
        state.restart = half.windows.restart;
        windows.Keep(state);
    }

    /** Each channel's maximum `highest` takes the largest envelope of its meter (followers 0 and 1). */
    void TakeMaxima(float Channel::*highest, const float* peaks)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            float& h = m_channels[c < Channels ? c : 0].*highest;
            h = peaks[c] > h ? peaks[c] : h;
        }
    }

    /**
     * The blend toward the RMS, the gains, Apply's steps and post gain of a
     * stretch, and its outputs; `peak` then holds the output detectors'
     * inputs (w, behind the side chain's filters) and `rms` the outputs.
     */
    void BackPairs(SPairStage& stage, int32_t count, float* const* out, const int32_t* outStride,
                   bool accumulate)
    {
        const float* r = m_records[0];
        Channel& left = m_channels[0];
        Channel& right = m_channels[Channels - 1];
        float* const peak = stage.peak;
        float* const rms = stage.rms;
        float* const gain = stage.gain;
        const float peakRms = r[DynPeakRms];
        if (peakRms != 0.0f)
        {
            // The blend of Detect without the output's share (its factor is 0): the peak, moved toward
            // the RMS, four at a time.
            typedef dynamicsgain::TLanes<4> L;
            int32_t j = 0;
            for (; j + 4 <= 2 * count; j += 4)
            {
                L::Floats p, q;
                std::memcpy(&p, peak + j, sizeof p);
                std::memcpy(&q, rms + j, sizeof q);
                p = p + (q - p) * peakRms;
                std::memcpy(peak + j, &p, sizeof p);
            }
            for (; j < 2 * count; ++j)
            {
                peak[j] = peak[j] + (rms[j] - peak[j]) * peakRms;
            }
        }
        dynamicsgain::GainsOf(peak, gain, 2 * count, m_curveSettings);
        if (count > 0)
        {
            left.envelope = peak[2 * count - 2];
            left.gain = gain[2 * count - 2];
            right.envelope = peak[2 * count - 1];
            right.gain = gain[2 * count - 1];
        }
        Blend(stage.x, gain, stage.dry, 2 * count, r[DynDryWet], r[DynPostGain], peak, rms);
        if (m_sideChainFilterOn)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                peak[2 * i] = left.outputLowPass.Process(left.outputHighPass.Process(peak[2 * i]));
                peak[2 * i + 1] = right.outputLowPass.Process(right.outputHighPass.Process(peak[2 * i + 1]));
            }
        }
        int32_t i = 0;
        if (outStride[0] == 1 && outStride[1] == 1 && (out[0] + count <= out[1] || out[1] + count <= out[0]))
        {
            // Four frames at a time, the pairs parted into their channels (which share no sample).
            typedef dynamicsgain::TLanes<4> L;
            for (; i + 4 <= count; i += 4)
            {
                L::Floats low, high;
                std::memcpy(&low, rms + 2 * i, sizeof low);
                std::memcpy(&high, rms + 2 * i + 4, sizeof high);
                L::Floats a = __builtin_shuffle(low, high, L::Ints{0, 2, 4, 6});
                L::Floats b = __builtin_shuffle(low, high, L::Ints{1, 3, 5, 7});
                if (accumulate)
                {
                    L::Floats to;
                    std::memcpy(&to, out[0] + i, sizeof to);
                    a = to + a;
                    std::memcpy(&to, out[1] + i, sizeof to);
                    b = to + b;
                }
                std::memcpy(out[0] + i, &a, sizeof a);
                std::memcpy(out[1] + i, &b, sizeof b);
            }
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            float* to = out[c];
            const ptrdiff_t stride = outStride[c];
            for (int32_t k = i; k < count; ++k)
            {
                if (accumulate)
                {
                    to[k * stride] += rms[2 * k + c];
                }
                else
                {
                    to[k * stride] = rms[2 * k + c];
                }
            }
        }
    }

    /**
     * BoundedTimes of two channels into pairs: dry[2i + c] = Bounded(in[c][i * stride]) and x = dry *
     * preGain, four frames at a time where both strides are 1.
     */
    static void BoundedTimesPairs(const float* const* in, const int32_t* stride, int32_t count, float preGain,
                                  float* dry, float* x)
    {
        typedef dynamicsgain::TLanes<4> L;
        int32_t i = 0;
        if (stride[0] == 1 && stride[1] == 1)
        {
            for (; i + 4 <= count; i += 4)
            {
                L::Floats a, b;
                std::memcpy(&a, in[0] + i, sizeof a);
                std::memcpy(&b, in[1] + i, sizeof b);
                a = BoundedLanes(a);
                b = BoundedLanes(b);
                const L::Floats low = __builtin_shuffle(a, b, L::Ints{0, 4, 1, 5});
                const L::Floats high = __builtin_shuffle(a, b, L::Ints{2, 6, 3, 7});
                std::memcpy(dry + 2 * i, &low, sizeof low);
                std::memcpy(dry + 2 * i + 4, &high, sizeof high);
                const L::Floats lowScaled = low * preGain;
                const L::Floats highScaled = high * preGain;
                std::memcpy(x + 2 * i, &lowScaled, sizeof lowScaled);
                std::memcpy(x + 2 * i + 4, &highScaled, sizeof highScaled);
            }
        }
        for (; i < count; ++i)
        {
            for (int32_t c = 0; c < 2; ++c)
            {
                dry[2 * i + c] = Bounded(in[c][static_cast<ptrdiff_t>(i) * stride[c]]);
                x[2 * i + c] = dry[2 * i + c] * preGain;
            }
        }
    }

    /** Bounded on four lanes. */
    [[gnu::always_inline]] static dynamicsgain::TLanes<4>::Floats
    BoundedLanes(dynamicsgain::TLanes<4>::Floats v)
    {
        typedef dynamicsgain::TLanes<4> L;
        const L::Floats highest = L::Broadcast(kMaxInput);
        const L::Ints magnitude = L::Ints{} + 0x7fffffff;
        const L::Ints sign = ~magnitude;
        const L::Floats a = reinterpret_cast<L::Floats>(reinterpret_cast<L::Ints>(v) & magnitude);
        // Beyond the bound: finite levels are held at it with their sign, the rest (NaN, infinities) are
        // silence.
        const L::Floats held = reinterpret_cast<L::Floats>((reinterpret_cast<L::Ints>(v) & sign) |
                                                           reinterpret_cast<L::Ints>(highest));
        return L::Select(a <= highest, v, L::Select(a < L::Broadcast(__builtin_inff()), held, L::Floats{}));
    }

    /** dry[i] = Bounded(in[i * stride]) and x[i] = dry[i] * preGain, four at a time where the stride is 1. */
    static void BoundedTimes(const float* in, int32_t stride, int32_t count, float preGain, float* dry,
                             float* x)
    {
        typedef dynamicsgain::TLanes<4> L;
        int32_t i = 0;
        if (stride == 1)
        {
            for (; i + 4 <= count; i += 4)
            {
                L::Floats v;
                std::memcpy(&v, in + i, sizeof v);
                const L::Floats bounded = BoundedLanes(v);
                std::memcpy(dry + i, &bounded, sizeof bounded);
                const L::Floats scaled = bounded * preGain;
                std::memcpy(x + i, &scaled, sizeof scaled);
            }
        }
        for (; i < count; ++i)
        {
            dry[i] = Bounded(in[static_cast<ptrdiff_t>(i) * stride]);
            x[i] = dry[i] * preGain;
        }
    }

    /**
     * Apply's steps after the gain, four at a time: w = x * gain (flushed),
     * the output detectors' input, and the dry/wet blend with post gain, held
     * at the output's ceiling.
     */
    void Blend(const float* x, const float* gain, const float* dry, int32_t count, float dryWet,
               float postGain, float* w, float* y) const
    {
        typedef dynamicsgain::TLanes<4> L;
        const L::Ints magnitude = L::Ints{} + 0x7fffffff;
        const L::Floats smallest = L::Broadcast(1.17549435e-38f);
        const L::Floats highest = L::Broadcast(kMaxOutput);
        int32_t i = 0;
        for (; i + 4 <= count; i += 4)
        {
            L::Floats xv, gv, dv;
            std::memcpy(&xv, x + i, sizeof xv);
            std::memcpy(&gv, gain + i, sizeof gv);
            std::memcpy(&dv, dry + i, sizeof dv);
            const L::Floats product = xv * gv;
            const L::Floats a = reinterpret_cast<L::Floats>(reinterpret_cast<L::Ints>(product) & magnitude);
            const L::Floats wv = L::Select(a < smallest, L::Floats{}, product);
            std::memcpy(w + i, &wv, sizeof wv);
            const L::Floats kept = reinterpret_cast<L::Floats>(reinterpret_cast<L::Ints>(wv) & magnitude);
            const L::Floats wet = L::Select(kept > L::Floats{}, xv * (gv * m_totalMakeup), L::Floats{});
            const L::Floats yv = (dv * (1.0f - dryWet) + wet * dryWet) * postGain;
            // The levels reach it only finite (the inputs are bounded, the gains limited): a hold, no
            // silence.
            const L::Floats ceiled = L::Select(yv > highest, highest, L::Select(yv < -highest, -highest, yv));
            std::memcpy(y + i, &ceiled, sizeof ceiled);
        }
        for (; i < count; ++i)
        {
            float v = x[i] * gain[i];
            if (std::fabs(v) < 1.17549435e-38f)
            {
                v = 0.0f;
            }
            w[i] = v;
            const float wet = std::fabs(v) > 0.0f ? x[i] * (gain[i] * m_totalMakeup) : 0.0f;
            y[i] = Ceiled((dry[i] * (1.0f - dryWet) + wet * dryWet) * postGain);
        }
    }

    /** The rows of a stretch's per-channel array. */
    static std::array<float*, Channels> Rows(float (&rows)[Channels][kStretch])
    {
        std::array<float*, Channels> pointers;
        for (int32_t c = 0; c < Channels; ++c)
        {
            pointers[c] = rows[c];
        }
        return pointers;
    }

    /**
     * Follower `a` of every channel over `xa` and follower `b` over `xb`, in
     * the lanes of one recursion, and in the same loop each channel's RMS
     * window `w` over `xw`: the recursions overlap. The envelopes go to `ea`
     * and `eb`, the windows' RMS to `rms` (where not null), and each channel's
     * maximum `highest` takes the largest envelope of `a` (a meter's).
     */
    void RunDetectors(CPeakFollower Channel::*a, const std::array<float*, Channels>& xa,
                      CPeakFollower Channel::*b, const float* const* xb, CRMSDetector Channel::*w,
                      const float* const* xw, const std::array<float*, Channels>& ea,
                      const std::array<float*, Channels>& eb, float* const* rms, int32_t count,
                      float Channel::*highest)
    {
        static_assert(kStretch <= CRMSDetector::TRun<Channels>::kRunLength,
                      "a stretch is one run of the windows");
        CPeakFollower* followers[4];
        const float* inputs[4];
        float* envelopes[4];
        float peaks[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            // A mono engine fills the lanes of a second channel with copies that are thrown away.
            const int32_t c = k % 2 < Channels ? k % 2 : 0;
            CPeakFollower& follower = m_channels[c].*(k < 2 ? a : b);
            followers[k] = &follower;
            inputs[k] = k < 2 ? xa[c] : xb[c];
            envelopes[k] = k < 2 ? ea[c] : eb[c];
        }
        CPeakFollower spare[2];
        if (Channels == 1)
        {
            spare[0] = *followers[1];
            spare[1] = *followers[3];
            followers[1] = &spare[0];
            followers[3] = &spare[1];
        }
        CRMSDetector* windows[Channels];
        bool open = true;
        for (int32_t c = 0; c < Channels; ++c)
        {
            windows[c] = &(m_channels[c].*w);
            open = open && windows[c]->GetWindow() > 0;
        }
        if (open)
        {
            CRMSDetector::TRun<Channels> run(windows, xw, count);
            CPeakFollower::ProcessQuad(followers, inputs, envelopes, peaks, count, run);
            run.Finish(rms);
        }
        else
        {
            // An empty window takes nothing and reads 0: the detectors' own blocks see to that.
            CPeakFollower::ProcessQuad(followers, inputs, envelopes, peaks, count);
            for (int32_t c = 0; c < Channels; ++c)
            {
                windows[c]->ProcessBlock(xw[c], count, rms[c]);
            }
        }
        for (int32_t c = 0; c < Channels; ++c)
        {
            float& h = m_channels[c].*highest;
            h = peaks[c] > h ? peaks[c] : h;
        }
    }

    /** One channel's block at the host rate, without limiter or link: the frame path for that channel. */
    void ProcessChannelBlock(Channel& ch, const float* __restrict in, int32_t inStride, float* __restrict out,
                             int32_t outStride, int32_t count, bool accumulate)
    {
        const float postGain = m_records[0][DynPostGain];
        for (int32_t i = 0; i < count; ++i)
        {
            const float s = Bounded(in[i * inStride]);
            float x;
            const float side = Front(ch, s, x);
            float y = side;
            if (!m_listenSideChain)
            {
                y = Apply(ch, x, Detect(ch, side), s) * postGain;
            }
            y = Ceiled(y);
            ch.outputMeter.Process(y);
            const float e = ch.outputMeter.GetEnvelope();
            ch.maxOutput = e > ch.maxOutput ? e : ch.maxOutput;
            if (accumulate)
            {
                out[i * outStride] += y;
            }
            else
            {
                out[i * outStride] = y;
            }
        }
    }

    /** Samples after the input falls silent until the output has decayed (at least half a second). */
    int32_t GetTailSize() const
    {
        if (!m_processed)
        {
            return 0;
        }
        const float* r = m_records[0];
        const double k = r[DynDownRatio] == 1.0f ? 80.0 : 200.0;
        const double c = static_cast<double>(r[DynHold]) + static_cast<double>(r[DynRelease]) * k * 0.05;
        const double d = static_cast<double>(r[DynLimiterRelease]) * m_oversamplingFactor * 4.0;
        double m = c > d ? c : d;
        m = m > r[DynRmsAverage] ? m : r[DynRmsAverage];
        double tail = m / m_oversamplingFactor;
        tail = tail > 0.5 * m_sampleRate ? tail : 0.5 * m_sampleRate;
        tail += 0.5;
        return tail < 2147483647.0 ? static_cast<int32_t>(tail) : 2147483647;
    }

    void SkipSamples()
    {
        if (m_processed)
        {
            ResetState();
        }
    }

    /** Detectors, meters, limiter followers, detection filters and oversampler from rest; cheap. */
    void ResetState()
    {
        for (Channel& c : m_channels)
        {
            c.inputPeak.Reset();
            c.outputPeak.Reset();
            c.inputMeter.Reset();
            c.outputMeter.Reset();
            c.limiterPeak.Reset();
            c.inputRMS.Reset();
            c.outputRMS.Reset();
            c.sideChainHighPass.ResetState();
            c.sideChainLowPass.ResetState();
            c.outputHighPass.ResetState();
            c.outputLowPass.ResetState();
            c.envelope = 0.0f;
        }
        m_oversampler.Reset();
        m_processed = false;
    }

    const Channel& GetChannel(int32_t c) const { return m_channels[c]; }
    const CoreDSP::CdBCompFunction& GetGainCurve() const { return m_gainCurve; }
    CoreDSP::CdBCompFunction& GetGainCurve() { return m_gainCurve; }
    float GetRecord(int32_t record, int32_t index) const { return m_records[record][index]; }
    float GetLimiterGain() const { return m_limiterGain; }
    float GetTotalMakeup() const { return m_totalMakeup; }
    bool IsAutoGain() const { return m_autoGain; }
    bool HasCoefficientsChanged() const { return m_coefficientsChanged; }
    void ClearCoefficientsChanged() { m_coefficientsChanged = false; }
    bool IsProcessed() const { return m_processed; }
    int32_t GetOversamplingFactor() const { return m_oversamplingFactor; }
    int32_t GetLinkMode() const { return m_linkMode; }
    int32_t GetHoldSamples() const { return m_channels[0].inputPeak.GetHoldCount(); }
    double GetSampleRate() const { return m_sampleRate; }

private:
    /** What a block's parameter sources ask: a ramp, and whether of the second order. */
    struct SRampTaken
    {
        bool ramping = false;
        bool secondOrder = false;
    };

    /** Zeros in every output that has storage. */
    static void ClearOutputs(IAudioChannelList& outputs, int32_t count)
    {
        for (int32_t c = 0; c < outputs.GetCount(); ++c)
        {
            IAudioChannel& out = outputs.GetChannel(c);
            float* data = out.GetData();
            const int32_t stride = out.GetStride();
            for (int32_t i = 0; i < count && data != nullptr; ++i)
            {
                data[i * stride] = 0.0f;
            }
        }
    }

    /** The block's values and up to two orders of increments, in the order the variant takes them. */
    SRampTaken TakeSources(const IValueVectorList* sources)
    {
        int32_t sourceCount = 0;
        if (sources != nullptr)
        {
            sourceCount = sources->GetCount() < 3 ? sources->GetCount() : 3;
            for (int32_t k = 0; k < sourceCount; ++k)
            {
                if (sources->GetAt(k) == nullptr)
                {
                    sourceCount = k;
                }
            }
        }
        SRampTaken ramp;
        if (sourceCount > 0)
        {
            if (m_variant.rampIntake == ERampIntake::ValuesFirst)
            {
                SetParameters(*sources->GetAt(0));
            }
            for (int32_t k = 1; k < sourceCount; ++k)
            {
                ConvertParameters(k, *sources->GetAt(k));
            }
            if (m_variant.rampIntake == ERampIntake::IncrementsFirst)
            {
                SetParameters(*sources->GetAt(0));
            }
            ramp.ramping = sourceCount > 1 && sources->GetAt(0)->GetCount() == kInputCount &&
                           sources->GetAt(1)->GetCount() == kInputCount;
        }
        ramp.secondOrder = ramp.ramping && sourceCount > 2 && sources->GetAt(2)->GetCount() == kInputCount;
        return ramp;
    }

    /**
     * Unlinked channels at the host rate without a limiter never meet: each channel's samples
     * go through the steps of the frame path in the same order, a stretch at a time.
     */
    void ProcessUnlinked(const float* const* in, const int32_t* inStride, float* const* out,
                         const int32_t* outStride, int32_t count, bool accumulate)
    {
        if (!m_listenSideChain && m_records[0][DynVcaOpto] == 0.0f)
        {
            if (Pipelines(count))
            {
                ProcessFeedForwardPipelined(in, inStride, out, outStride, count, accumulate);
                return;
            }
            for (int32_t first = 0; first < count; first += kStretch)
            {
                const int32_t n = count - first < kStretch ? count - first : kStretch;
                const float* from[Channels];
                float* to[Channels];
                for (int32_t c = 0; c < Channels; ++c)
                {
                    from[c] = in[c] + static_cast<ptrdiff_t>(first) * inStride[c];
                    to[c] = out[c] + static_cast<ptrdiff_t>(first) * outStride[c];
                }
                if constexpr (Channels == 2)
                {
                    if (CRMSDetector::InLockstep(m_channels[0].inputRMS, m_channels[1].inputRMS) &&
                        CRMSDetector::InLockstep(m_channels[0].outputRMS, m_channels[1].outputRMS))
                    {
                        ProcessFeedForwardPairs(from, inStride, to, outStride, n, accumulate);
                        continue;
                    }
                }
                ProcessFeedForwardStretch(from, inStride, to, outStride, n, accumulate);
            }
            return;
        }
        for (int32_t c = 0; c < Channels; ++c)
        {
            ProcessChannelBlock(m_channels[c], in[c], inStride[c], out[c], outStride[c], count, accumulate);
        }
    }

    /** The frame path over the block: every frame through all channels, the ramp advanced after each. */
    void ProcessFrames(const float* const* in, const int32_t* inStride, float* const* out,
                       const int32_t* outStride, int32_t count, bool accumulate, SRampTaken ramp)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            float frame[Channels];
            for (int32_t c = 0; c < Channels; ++c)
            {
                frame[c] = in[c] != nullptr ? in[c][i * inStride[c]] : 0.0f;
            }
            ProcessFrame(frame);
            for (int32_t c = 0; c < Channels; ++c)
            {
                if (accumulate)
                {
                    out[c][i * outStride[c]] += frame[c];
                }
                else
                {
                    out[c][i * outStride[c]] = frame[c];
                }
            }
            if (ramp.ramping)
            {
                if (ramp.secondOrder)
                {
                    Advance(m_records[1], m_records[2]);
                }
                Advance(m_records[0], m_records[1]);
                UpdateCoefficients();
            }
        }
    }

    static constexpr float kMaxInput = 1.0e6f;
    /**
     * The most a sample leaves with: 60 dB over full scale, the top of the total gain the module reports.
     * Pre-gain, the curve's gain (up to 120 dB, and a feedback detector that expands runs to it), makeup,
     * automatic gain and post gain would otherwise stack to far beyond any level a host can use.
     */
    static constexpr float kMaxOutput = 1.0e3f;
    /** A floor for design frequencies, in Hz, below the lowest cut the parameters offer (5 Hz). */
    static constexpr double kLowestFrequency = 1.0;
    /** Filters stay below 0.49 times their running rate. */
    static constexpr double kHighestRadians = 2.0 * 3.14159265358979323846 * 0.49;

    /**
     * Non-finite host samples count as silence, so no recursive state ever holds them;
     * absurd finite levels are held at +120 dBFS.
     */
    [[gnu::always_inline]] static float Bounded(float x) { return HeldAt(x, kMaxInput); }
    /** What leaves the module: finite, and held at kMaxOutput. */
    [[gnu::always_inline]] static float Ceiled(float y) { return HeldAt(y, kMaxOutput); }
    [[gnu::always_inline]] static float HeldAt(float x, float bound)
    {
        if (!(std::fabs(x) <= bound))
        {
            return !std::isfinite(x) ? 0.0f : (x > 0.0f ? bound : -bound);
        }
        return x;
    }

    /** Value i of a host source, NaN taken as the default and the rest held to the range. */
    static float Sanitized(const IConstValueArray& values, int32_t index)
    {
        const DynamicsInputDescription& input = GetDynamicsInputDescriptions()[index];
        const float v = values.GetValue(index);
        if (v != v)
        {
            return input.defaultValue;
        }
        return v < input.min ? input.min : (v > input.max ? input.max : v);
    }

    void UpdateRateScales()
    {
        m_invSampleRate = m_sampleRate > 0.0 ? 1.0 / m_sampleRate : 0.0;
        m_samplesPerMs = m_oversamplingFactor * 0.001 * m_sampleRate;
        m_radiansPerHz = 2.0 * 3.14159265358979323846 * m_invSampleRate / m_oversamplingFactor;
    }

    /** Record k from a source of kInputCount values: values (k = 0) or their per-sample steps. */
    void ConvertParameters(int32_t k, const IConstValueArray& values)
    {
        if (values.GetCount() != kInputCount)
        {
            return;
        }
        float* r = m_records[k];
        for (int32_t i = 0; i < kInputCount; ++i)
        {
            float v = values.GetValue(i);
            if (k == 0)
            {
                v = Sanitized(values, i);
            }
            else
            {
                // A step never exceeds the whole range in one sample.
                const DynamicsInputDescription& input = GetDynamicsInputDescriptions()[i];
                const float width = input.max - input.min;
                v = v != v ? 0.0f : (v < -width ? -width : (v > width ? width : v));
            }
            switch (i)
            {
            case DynDryWet:
            case DynVcaOpto:
            case DynPeakRms:
                r[i] = v * 0.01f;
                break;
            case DynPreGain:
            case DynMakeupGain:
            case DynPostGain:
                r[i] = static_cast<float>(std::pow(10.0, v * 0.05));
                break;
            case DynLowCut:
            case DynHighCut:
            case DynSCLowCut:
            case DynSCHighCut:
                r[i] = static_cast<float>(v * m_radiansPerHz);
                break;
            case DynAttack:
            case DynHold:
            case DynRelease:
            case DynRmsAverage:
                r[i] = static_cast<float>(v * m_samplesPerMs);
                break;
            case DynHardSoft:
                r[i] = static_cast<float>(std::pow(10.0, v * -0.33 * 0.05));
                break;
            case DynLimiterRelease:
                r[i] = static_cast<float>(v * 0.001 * m_sampleRate);
                break;
            case DynOversampling:
            case DynLimiterOn:
            case DynLink:
                break;
            default:
                r[i] = v;
                break;
            }
        }
    }

    /** One ramp step of `values` by `steps`: added, or multiplied for the gains and the limiter knee. */
    static void Advance(float* values, const float* steps)
    {
        static constexpr int32_t kAdded[] = {
            DynDryWet,  DynLowCut,        DynHighCut,   DynSCLowCut, DynSCHighCut,     DynVcaOpto,
            DynPeakRms, DynAttack,        DynHold,      DynRelease,  DynUpThreshold,   DynUpRatio,
            DynUpKnee,  DynDownThreshold, DynDownRatio, DynDownKnee, DynLimiterRelease};
        static constexpr int32_t kMultiplied[] = {DynPreGain, DynMakeupGain, DynHardSoft, DynPostGain};
        for (int32_t i : kAdded)
        {
            values[i] += steps[i];
        }
        for (int32_t i : kMultiplied)
        {
            values[i] *= steps[i];
        }
    }

    static int32_t ToHold(float samples, bool round)
    {
        const float h = round ? samples + 0.5f : samples;
        if (!(h > 0.0f))
        {
            return 0;
        }
        return h < 2147483520.0f ? static_cast<int32_t>(h) : 2147483520;
    }

    static void DesignLowPass(double w, CBiquadSection& section)
    {
        const double alpha = 0.7071067811865476 * std::sin(w);
        const double a0 = 1.0 + alpha;
        const double c = std::cos(w);
        section.Retune((1.0 - c) / (2.0 * a0), (1.0 - c) / a0, (1.0 - c) / (2.0 * a0), 2.0 * c / a0,
                       -(1.0 - alpha) / a0);
    }

    static void DesignHighPass(double w, CBiquadSection& section)
    {
        const double alpha = 0.7071067811865476 * std::sin(w);
        const double a0 = 1.0 + alpha;
        const double c = std::cos(w);
        section.Retune((1.0 + c) / (2.0 * a0), -(1.0 + c) / a0, (1.0 + c) / (2.0 * a0), 2.0 * c / a0,
                       -(1.0 - alpha) / a0);
    }

    /**
     * A design frequency within what the filters can take: below 0.49 of the
     * running rate and above 1 Hz. No parameter value comes near 1 Hz, but a
     * ramp whose steps were scaled for another oversampling factor can
     * overshoot below 0 Hz; a pole pair pushed onto z = 1 would make any
     * later change of the section's coefficients ring on for good.
     */
    double Limited(float radians) const
    {
        const double w = radians;
        const double lowest = kLowestFrequency * m_radiansPerHz;
        if (!(w > lowest))
        {
            return lowest > 0.0 ? lowest : 1e-9;
        }
        return w < kHighestRadians ? w : kHighestRadians;
    }

    static void CopyCoefficients(const CBiquadSection& from, CBiquadSection& to)
    {
        double c[5];
        from.GetCoefficients(c);
        to.Retune(c[0], c[1], c[2], c[3], c[4]);
    }

    /** Rings for a window of `window` samples (allocates when their length changes). */
    void PrepareRings(float window)
    {
        // Beyond 384 kHz x 4 x 5 s the window is cut to the ring whatever is asked.
        const float longest = 4.0f * 384000.0f * 5.0f;
        const float w = window > 0.0f ? (window < longest ? window : longest) : 0.0f;
        // The window rounded up, and the slot the next square takes.
        const auto length = static_cast<int32_t>(w) + 2;
        for (Channel& c : m_channels)
        {
            c.inputRMS.SetCapacity(length);
            c.outputRMS.SetCapacity(length);
        }
        UpdateRmsWindows();
    }

    void UpdateRmsWindows()
    {
        for (Channel& c : m_channels)
        {
            c.inputRMS.SetLength(m_records[0][DynRmsAverage]);
            c.outputRMS.SetLength(m_records[0][DynRmsAverage]);
        }
    }

    void UpdateCoefficients()
    {
        const float* r = m_records[0];
        Channel& left = m_channels[0];
        left.outputPeak.SetTimes(r[DynAttack], ToHold(r[DynHold], m_variant.hold == EHoldConversion::Round),
                                 r[DynRelease]);
        left.inputPeak.CopyTimes(left.outputPeak);
        for (int32_t c = 1; c < Channels; ++c)
        {
            m_channels[c].inputPeak.CopyTimes(left.outputPeak);
            m_channels[c].outputPeak.CopyTimes(left.outputPeak);
        }
        UpdateRmsWindows();
        if (r[DynFilterOn] != 0.0f)
        {
            DesignHighPass(Limited(r[DynLowCut]), left.mainHighPass);
            DesignLowPass(Limited(r[DynHighCut]), left.mainLowPass);
            for (int32_t c = 1; c < Channels; ++c)
            {
                CopyCoefficients(left.mainHighPass, m_channels[c].mainHighPass);
                CopyCoefficients(left.mainLowPass, m_channels[c].mainLowPass);
            }
        }
        if (r[DynSCFilterOn] != 0.0f)
        {
            DesignHighPass(Limited(r[DynSCLowCut]), left.sideChainHighPass);
            DesignLowPass(Limited(r[DynSCHighCut]), left.sideChainLowPass);
            for (int32_t c = 0; c < Channels; ++c)
            {
                Channel& ch = m_channels[c];
                CopyCoefficients(left.sideChainHighPass, ch.outputHighPass);
                CopyCoefficients(left.sideChainLowPass, ch.outputLowPass);
                if (c > 0)
                {
                    CopyCoefficients(left.sideChainHighPass, ch.sideChainHighPass);
                    CopyCoefficients(left.sideChainLowPass, ch.sideChainLowPass);
                }
            }
        }
        m_gainCurve.upRatio = r[DynUpRatio];
        m_gainCurve.upThres = r[DynUpThreshold];
        m_gainCurve.upKnee = r[DynUpKnee];
        m_gainCurve.downRatio = r[DynDownRatio];
        m_gainCurve.downThres = r[DynDownThreshold];
        m_gainCurve.downKnee = r[DynDownKnee];
        m_curveSettings = dynamicsgain::SCurveSettings(m_gainCurve);
        m_identityLow = m_curveSettings.identityLow;
        m_identityHigh = m_curveSettings.identityHigh;
        m_curveLanes = dynamicsgain::TGainLanes<4>(m_curveSettings);
        m_totalMakeup = r[DynMakeupGain];
        if (m_autoGain)
        {
            m_totalMakeup *= LookupFromdB(-m_gainCurve.CdBCompFunction::GetValue(0.0f));
        }
        for (Channel& c : m_channels)
        {
            c.limiterPeak.SetTimes(0.0f, 0, r[DynLimiterRelease]);
        }
        m_coefficientsChanged = true;
    }

    /** Pre-gain, input filter, input meter and side-chain filter of one sample: x the signal, the result the
     * side chain. */
    [[gnu::always_inline]] float Front(Channel& ch, float s, float& x) const
    {
        float v = s * m_records[0][DynPreGain];
        if (m_filterOn)
        {
            v = ch.mainLowPass.Process(ch.mainHighPass.Process(v));
        }
        ch.inputMeter.Process(v);
        const float meter = ch.inputMeter.GetEnvelope();
        ch.maxInput = meter > ch.maxInput ? meter : ch.maxInput;
        float side = v;
        if (m_sideChainFilterOn)
        {
            side = ch.sideChainLowPass.Process(ch.sideChainHighPass.Process(v));
        }
        x = v;
        return side;
    }

    /** The detectors take the side chain; the result is the blended envelope before the link. */
    [[gnu::always_inline]] float Detect(Channel& ch, float side) const
    {
        const float* r = m_records[0];
        const float vcaOpto = r[DynVcaOpto];
        const float peakRms = r[DynPeakRms];
        ch.inputPeak.Process(side);
        ch.inputRMS.Process(side);
        const float inPeak = ch.inputPeak.GetEnvelope();
        const float peak = inPeak + (ch.outputPeak.GetEnvelope() - inPeak) * vcaOpto;
        // Without an RMS share the blend is the peak itself; the windows still run.
        if (peakRms != 0.0f)
        {
            const float inRms = ch.inputRMS.GetRMS();
            const float rms = inRms + (ch.outputRMS.GetRMS() - inRms) * vcaOpto;
            return peak + (rms - peak) * peakRms;
        }
        return peak;
    }

    /** The gain of the envelope applied to x, the output detectors fed, and the dry/wet blend with `dry`. */
    [[gnu::always_inline]] float Apply(Channel& ch, float x, float envelope, float dry) const
    {
        if (envelope >= m_identityLow && envelope <= m_identityHigh)
        {
            // Inside the curve's straight identity part the gain is exactly 1, as the lanes
            // compute it there.
            ch.envelope = envelope;
            ch.gain = 1.0f;
        }
        else
        {
            ch.gain = dynamicsgain::Gain(envelope, m_curveLanes, ch.envelope);
        }
        float w = x * ch.gain;
        if (std::fabs(w) < 1.17549435e-38f)
        {
            w = 0.0f;
        }
        float o = w;
        if (m_sideChainFilterOn)
        {
            o = ch.outputLowPass.Process(ch.outputHighPass.Process(w));
        }
        ch.outputPeak.Process(o);
        ch.outputRMS.Process(o);
        // The dry/wet blend weighs both sides, so a fully wet deep gate is not lost to the
        // cancellation of dry - dry.
        const float dryWet = m_records[0][DynDryWet];
        // The output gain and makeup are joined before they meet the sample: one rounding less.
        const float wet = std::fabs(w) > 0.0f ? x * (ch.gain * m_totalMakeup) : 0.0f;
        return dry * (1.0f - dryWet) + wet * dryWet;
    }

    /** One frame at the running (oversampled) rate, in place. */
    [[gnu::always_inline]] void ProcessSample(float* samples)
    {
        float wet[Channels];
        float env[Channels];
        float x[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            wet[c] = Front(m_channels[c], samples[c], x[c]);
        }
        if (m_listenSideChain)
        {
            for (int32_t c = 0; c < Channels; ++c)
            {
                samples[c] = wet[c];
            }
            return;
        }
        for (int32_t c = 0; c < Channels; ++c)
        {
            env[c] = Detect(m_channels[c], wet[c]);
        }
        if (Channels == 2)
        {
            Link(env);
        }
        for (int32_t c = 0; c < Channels; ++c)
        {
            samples[c] = Apply(m_channels[c], x[c], env[c], samples[c]);
        }
    }

    void Link(float* env) const
    {
        switch (m_linkMode)
        {
        case 1:
            env[0] = env[Channels - 1] = (env[0] + env[Channels - 1]) * 0.5f;
            break;
        case 2:
            env[0] = env[Channels - 1] = env[0] < env[Channels - 1] ? env[0] : env[Channels - 1];
            break;
        case 3:
            env[0] = env[Channels - 1] = env[0] > env[Channels - 1] ? env[0] : env[Channels - 1];
            break;
        case 4:
        {
            const float t = env[0];
            env[0] = env[Channels - 1];
            env[Channels - 1] = t;
            break;
        }
        default:
            break;
        }
    }

    DynamicsVariant m_variant;
    Channel m_channels[Channels];
    TOversampler<Channels> m_oversampler;
    CoreDSP::CdBCompFunction m_gainCurve;
    /** The gain curve's settings as the gain lanes read them, taken at every coefficient update. */
    dynamicsgain::SCurveSettings m_curveSettings{m_gainCurve};
    dynamicsgain::TGainLanes<4> m_curveLanes{m_curveSettings};
    float m_records[3][DynStereoInputCount];
    double m_sampleRate = 0.0;
    double m_invSampleRate = 0.0;
    double m_samplesPerMs = 0.0;
    double m_radiansPerHz = 0.0;
    int32_t m_oversamplingFactor = 1;
    int32_t m_stages = 0;
    float m_totalMakeup = 1.0f;
    float m_identityLow = 1.0f;
    float m_identityHigh = 0.0f;
    float m_limiterGain = 1.0f;
    int32_t m_linkMode = 0;
    bool m_sideChainFilterOn = false;
    bool m_filterOn = false;
    bool m_listenSideChain = false;
    bool m_autoGain = false;
    bool m_limiterOn = false;
    bool m_coefficientsChanged = false;
    bool m_processed = false;
};
