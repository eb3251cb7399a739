#pragma once

#include "core/CFloatArray.h"
#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "plugin/dsp/CAudioChannelBuffer.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"
#include "plugin/dsp/dynamics/CFastCompressor.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/filters/CBiquadCascade.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CHalfBandFilter.h"
#include "plugin/dsp/filters/CHighPassFilter.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowPassFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include <array>
#include <cstdint>

/**
 * The mono parametric equalizer: pre gain; a low section (low shelf, or a
 * high pass with "Low Cut"); five peak bands; a high section (high shelf, or a
 * low pass with "High Cut"); seven non-linear stages (fast compressors) after
 * the low section, after each band and after the high section; post gain; a
 * brickwall limiter and a peak meter. Every stage of the filter chain is
 * switched in and out through its own 60 ms crossfade, and the whole chain
 * can run at twice the sample rate ("Oversample"), switched during processing
 * with a 0.2 s fade of the chain's input.
 *
 * Switches are on above 0.5, except "Limiter", which is on from 0.5.
 *
 * Process, ProcessSilence, UpdateOutputs and UpdateCurves run on the audio
 * thread and allocate nothing for blocks up to the size given to
 * SetMaxBlockSize; Initialize and SetMaxBlockSize may allocate. No lock is
 * taken.
 */
class CParametricEQModule : public CDSPModule
{
public:
    enum EInput : int32_t
    {
        InputLimiter = 0,
        InputOversample = 1,
        InputNonLinear = 2,
        InputCompDist = 3,
        InputClipReset = 4,
        InputPre = 5,
        InputLowActive = 6,
        InputLowFreq = 7,
        InputLowGain = 8,
        InputLowCut = 9,
        InputHighActive = 10,
        InputHighFreq = 11,
        InputHighGain = 12,
        InputHighCut = 13,
        /** Band k (0..4) uses InputBandActive + 4k and the three values after it. */
        InputBandActive = 14,
        InputPost = 34,
        InputCount = 35
    };
    enum EOutput : int32_t
    {
        OutputCompression = 0,
        OutputPeak = 1,
        OutputClip = 2,
        OutputCount = 3
    };
    static constexpr int32_t kBandCount = 5;
    static constexpr int32_t kNonLinearCount = 7;
    static constexpr int32_t kStageCount = 16;
    static constexpr int32_t kCurveCount = 9;

    CParametricEQModule();
    /**
     * Copies every sub-module with its parameters and state, the oversampling
     * state and the stored values. The copy's stage faders are its own, settled
     * at the copied stage activities; its stage list and curves point at its
     * own modules.
     */
    CParametricEQModule(const CParametricEQModule& other);
    ~CParametricEQModule() override = default;

    IDSPModule* Clone() const override { return new CParametricEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    void Release() override;
    void SetParameters(const IConstValueArray& values) override;
    /** One preset "Flat" holding the 35 defaults. */
    const IPresetList& GetPresets() const override { return m_presets; }
    /** One input "In", one output "Out". */
    const IPinsInfo& GetPins() const override;
    /** Channel 0 of the inputs into channel 0 of the outputs. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /**
     * Sizes the oversampled buffer, the stage faders' scratch and the sources
     * of the sub-modules for blocks of `count` samples (the chain's at twice
     * that), so processing allocates nothing.
     */
    void SetMaxBlockSize(int32_t count) override;
    void SkipSamples(int32_t count) override;
    /** The larger of the meter's and the limiter's tails. */
    int32_t GetTailSize() const override;
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_curveFlags; }
    /** Re-initialises every sub-module (the chain at twice the rate while oversampling). */
    void OnInitialize(const IConstValueArray& setupValues) override;

    /** Runs the 16 stages in place on channel 0 of `buffer` (at twice the rate while oversampling). */
    void ProcessChain(IAudioChannelList& buffer, int32_t count, const IValueVectorList* sources);
    /**
     * Fills `target` with stage `stage`'s parameters taken from `source`, one
     * of the equalizer's parameter source vectors (index `sourceIndex`: 0 for
     * values, above 0 for steps).
     */
    void GetStageParameters(int32_t stage, const IConstValueArray& source, CFloatArray& target,
                            int32_t sourceIndex) const;

    /**
     * While deferred, Process leaves the meter's samples (when its output has
     * unit stride) for RunDeferredMeters, which the owner calls before the
     * output buffer changes.
     */
    void SetMeterDeferred(bool deferred) { m_meterDeferred = deferred; }
    /** Meters the samples both sides left, in one loop where both did. */
    static void RunDeferredMeters(CParametricEQModule& first, CParametricEQModule& second);
    /**
     * While deferred, Process stops before the block's last cascade of filter
     * sections when it has one (chain with unit stride, at most one source
     * vector) and keeps what the rest of the block needs; RunDeferredCascades,
     * which the owner calls before the buffers change, finishes it. Only for
     * Process itself, not its accumulating or silence forms.
     */
    void SetCascadeDeferred(bool deferred) { m_cascadeDeferred = deferred; }
    /**
     * Finishes the blocks both sides left: their cascades in one pass where
     * both left one of the same length, then each side's rest of the block.
     */
    static void RunDeferredCascades(CParametricEQModule& first, CParametricEQModule& second);
    /**
     * The two-channel editions' block: BeginJointBlock defers both sides'
     * meters and, unless the left side's output is a buffer the right side
     * reads or writes, their last cascades; the owner then runs both sides'
     * Process, and EndJointBlock finishes them together (the cascades in one
     * pass, the meters in one loop). Audio thread.
     */
    static void BeginJointBlock(CParametricEQModule& left, CParametricEQModule& right,
                                const IAudioChannelList& inputs, const IAudioChannelList& outputs,
                                int32_t count);
    static void EndJointBlock(CParametricEQModule& left, CParametricEQModule& right);
    /**
     * The two-channel editions' block where nothing moves, on plain channels (unit stride): what
     * BeginJointBlock, both sides' Process without sources and EndJointBlock do, sample for sample and
     * state for state, where both sides' chains hold still (settled stages in their cascades, no fade, no
     * oversampling, the limiter resting past its tail or linked), without walking the stages. False, with
     * nothing done, where they do not or the buffers overlap. The silence counters are the caller's.
     * Audio thread.
     */
    static bool ProcessHeldPair(CParametricEQModule& left, CParametricEQModule& right, const float* x0,
                                const float* x1, float* y0, float* y1, int32_t count);
    /** Whether both sides' chains hold still, the first thing ProcessHeldPair asks: before preparing its
     * input. */
    static bool CanHoldPair(const CParametricEQModule& left, const CParametricEQModule& right)
    {
        return left.HoldsStill() && right.HoldsStill();
    }
    /**
     * The held form (IDSPModule::ProcessHeld) of a two-channel edition `owner` whose sides take channels 0
     * and 1: ProcessHeldPair, then the owner's silence count starts again.
     */
    static bool ProcessHeldSides(IDSPModule& owner, CParametricEQModule& left, CParametricEQModule& right,
                                 const float* const* inputs, int32_t inputCount, float* const* outputs,
                                 int32_t outputCount, int32_t count);

    /**
     * While linked, a block ends after the post gain and the meter's
     * settings: the owner limits a pair of channels with one gain (the
     * limiter's fader still follows "Limiter") and meters what leaves through
     * MeterPair.
     */
    void SetLimiterLinked(bool linked) { m_limiterLinked = linked; }
    /** `first`'s meter over `a` and `second`'s over `b`, `count` samples each (unit stride), in one loop. */
    static void MeterPair(CParametricEQModule& first, const float* a, CParametricEQModule& second,
                          const float* b, int32_t count);
    /**
     * While linked: the owner promises to meter this block's output as the
     * post gain leaves it (its limiter rests), so the joint pass may feed the
     * meter as it writes the cascade's results (TakeMeterFed then says so).
     */
    void SetLinkedMeterFeed(bool allowed) { m_linkedMeterFeed = allowed; }
    /** True (once) when the last block's meter was fed by the joint pass of the cascades. */
    bool TakeMeterFed()
    {
        const bool fed = m_meterFed;
        m_meterFed = false;
        return fed;
    }

    /**
     * True when a silent block without sources would change nothing but the silence counter: the tail has
     * passed and what SkipSamples clears is clear (the chain let go, the sections it restarts at rest), so
     * CountSkippedSilence and cleared outputs stand for ProcessSilence.
     */
    bool RestsInSilence() const;

    bool IsOversampling() const { return m_oversampling; }
    float GetFadeGain() const { return m_fadeGain; }
    float GetFadeStep() const { return m_fadeStep; }
    bool IsStageActive(int32_t stage) const { return m_stageActive[stage]; }
    const CCrossfader& GetStageFader(int32_t stage) const { return m_faders[stage]; }
    const CCrossfader& GetLimiterFader() const { return m_limiterFader; }
    const IDSPModule& GetStageModule(int32_t stage) const { return *m_stageModules[stage]; }
    const IDSPModule& GetLowSection() const { return *m_lowSection; }
    const IDSPModule& GetHighSection() const { return *m_highSection; }

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    /** Applies a 35-value vector; `fromProcess` selects how an "Oversample" change is handled. */
    void UpdateSettings(const IConstValueArray& values, bool fromProcess);
    /** The chain, wrapped in the oversampling switch fade. */
    void ProcessChainWithFade(IAudioChannelList& buffer, int32_t count, const IValueVectorList* sources);
    /** Runs `gain` with value `index` of every source vector. */
    void ProcessGain(CGainModule& gain, int32_t index, const IAudioChannelList& inputs,
                     IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources);
    void LinkStages();
    void LinkCurves();
    /** The faders at the stage activities, settled, at the chain's current rate. */
    void RestartFaders();
    /**
     * True when stage `stage` can join the block's cascade: switched in and
     * settled, a filter that flushes with its output, and without parameter
     * steps in the stage's sources (m_work). The caller checks that the
     * cascade runs a vector kernel.
     */
    bool CanJoinCascade(int32_t stage) const;
    /** Ends a held chain, before anything changes the stages. */
    void LeaveHeldChain() { m_chainHeld = false; }
    /** A block of the held chain (see m_chainHeld); false when the stage walk must run. */
    bool ProcessHeldChain(float* samples, int32_t stride, int32_t count, int32_t sourceCount);
    /** Runs the cascade's sections over the block in place, hands their states back and empties it. */
    void RunCascade(float* samples, int32_t count);
    /** Leaves the block's cascade to the owner's joint pass (SetCascadeDeferred) with what finishes it. */
    void DeferCascade(float* chain, int32_t chainCount, float* samples, int32_t stride, int32_t count,
                      bool oversampling);
    /** Hands the cascade's states back to the sections and empties it. */
    void StoreCascade();
    /** The chain's end after its last cascade: back to the block's rate. */
    void FinishChain(float* samples, int32_t stride, int32_t count, bool oversampling);
    /** Post gain, limiter and meter on the block in `out`; `values`/`sources` as Process got them. */
    void FinishBlock(IAudioChannelList& out, int32_t count, const IValueVectorList* sources,
                     const IConstValueArray* values);
    /**
     * The work list for stage `stage`: its parameters from each of `sources`,
     * trimmed, with the steps halved while oversampling.
     */
    void FillStageSources(int32_t stage, const IValueVectorList& sources, bool oversampling);
    /** The limiter and the meter on the block in `out`, after the post gain. */
    void FinishAfterGain(IAudioChannelList& out, int32_t count, bool hasValues, float clipReset);
    /** FinishBlock for a block whose cascade was deferred, from what Process kept. */
    void FinishDeferredBlock();
    /**
     * True when the block's meter would read exactly what its deferred
     * cascade leaves: nothing moves (no source vector, post gain at unity),
     * the chain runs at the block's rate in the output buffer, the limiter
     * rests (or, linked, the owner meters the output: SetLinkedMeterFeed),
     * and the meter has no hold.
     */
    bool CanFeedMeterFromCascade() const;
    /** CanFeedMeterFromCascade for a block of ProcessHeldPair, whose chain runs in its output. */
    bool FeedsMeterWhenHeld() const;
    /** What the stage walk does to a held chain's stages and buffers over `count` samples without sources. */
    void HoldStages(int32_t count);
    /** Whether a block without sources would take the held chain, its limiter only counting silence. */
    bool HoldsStill() const;
    /**
     * Both sides' loaded cascades over `count` samples of their sources into their chains (each source its
     * chain or apart from every other buffer), feeding the meters where `feed`; the states back to the
     * sections.
     */
    static void RunJointCascades(CParametricEQModule& first, const float* firstSource, float* firstChain,
                                 CParametricEQModule& second, const float* secondSource, float* secondChain,
                                 int32_t count, bool feed);
    /** The factors of the response: both gains, then the active sections and bands. */
    void RebuildResponseFactors();
    double GetChainRate() const { return m_oversampling ? 2.0 * m_sampleRate : m_sampleRate; }

    CGainModule m_preGain;
    CLowShelfFilter m_lowShelf;
    CHighPassFilter m_highPass;
    CHighShelfFilter m_highShelf;
    CLowPassFilter m_lowPass;
    std::array<CPeakFilter, kBandCount> m_bands;
    std::array<CFastCompressor, kNonLinearCount> m_nonLinear;
    CGainModule m_postGain;
    CBrickwallLimiter m_limiter;
    CCrossfader m_limiterFader;
    bool m_limiterLinked = false;
    CPeakMeter m_meter;
    bool m_meterDeferred = false;
    bool m_meterPending = false;
    /** The joint pass fed this block's meter; and, linked, whether the owner lets it. */
    bool m_meterFed = false;
    bool m_linkedMeterFeed = false;
    const float* m_meterData = nullptr;
    int32_t m_meterCount = 0;
    /** A block stopped before its last cascade (SetCascadeDeferred) and what finishes it. */
    struct SDeferredBlock
    {
        float* chain = nullptr;
        int32_t chainCount = 0;
        float* samples = nullptr;
        int32_t stride = 1;
        int32_t count = 0;
        bool oversampling = false;
        IAudioChannel* output = nullptr;
        /** The one source vector's post gain and clip reset, when there was one. */
        bool hasSource = false;
        float post = 0.0f;
        float clipReset = 0.0f;
    };
    bool m_cascadeDeferred = false;
    bool m_cascadePending = false;
    SDeferredBlock m_deferred;

    /** The stage list: module and fader per stage, in chain order. The faders are owned. */
    IDSPModule* m_stageModules[kStageCount] = {};
    /** The same stages as framework modules. */
    CDSPModule* m_stageBases[kStageCount] = {};
    /** The same stages as filters, nullptr for the non-linear ones. */
    CBiquadFilterModule* m_stageFilters[kStageCount] = {};
    /** The active filter sections of a block with settled stages and fixed parameters, run in one pass. */
    CBiquadCascade m_cascade;
    /** The stages' sections that the cascade holds, in its order. */
    CBiquadSection* m_cascadeSections[CBiquadCascade::kMaxSections] = {};
    /**
     * The chain holds still: the last block ran every switched-in stage in the cascade and skipped every
     * other one past its tail, with no fade and no oversampling. Until a setting changes, a block without
     * sources takes the cascade's lanes back as they stand (m_heldSections sections) instead of walking
     * the stages, and only counts the skipped stages' silence.
     */
    bool m_chainHeld = false;
    int32_t m_heldSections = 0;
    int32_t m_heldSkipped[kStageCount] = {};
    int32_t m_heldSkippedCount = 0;
    std::array<CCrossfader, kStageCount> m_faders;
    /** What the last settings update wanted for each stage and for the limiter. */
    bool m_stageActive[kStageCount] = {};
    bool m_limiterActive = false;
    /** Shared by the 17 faders. */
    CAudioChannelSet m_scratch;

    CValueVector m_outputValues{OutputCount};
    CBiquadFilterModule* m_lowSection = nullptr;
    CBiquadFilterModule* m_highSection = nullptr;

    bool m_oversampling = false;
    float m_fadeGain = 1.0f;
    /** Per-sample change of the fade gain; 0 when no switch runs, negative while fading out. */
    float m_fadeStep = 0.0f;
    /** The last values received while fading out, applied at the switch. */
    CValueVector m_storedValues{InputCount};

    CHalfBandFilter m_upsampler{3, 3, false};
    CHalfBandFilter m_downsampler{3, 3, false};
    CAudioChannelBuffer m_oversampled;

    /** Sub-vectors of the parameter sources for the sub-modules. */
    CValueVectorSet m_work;
    CFloatArray m_stageValues;
    CFloatArray m_gainValue{1};
    CValueVector m_limiterValues{2};
    CValueVector m_meterValues{2};

    bool m_parametersChanged = false;
    /**
     * One factor per slot, always: the two gains, the low and high sections, the five bands; an
     * inactive section or band holds m_flatResponse (exactly 1 at every frequency).
     */
    CParamFunctionsProduct m_response{2 + 2 + kBandCount};
    /** Passes everything: c0 = 1, no sample rate. */
    CBiquadGain m_flatResponse;
    CParamFunctionsComposition m_responseDb{2};
    CParamFunctionsComposition m_lowResponse{1};
    CParamFunctionsComposition m_highResponse{1};
    CCurveFunctionList m_curveFunctions{kCurveCount};
    CChangeFlagVector m_curveFlags{kCurveCount};

    CPresetList m_presets;
};
