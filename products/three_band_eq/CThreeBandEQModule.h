#pragma once

#include "core/CValueVectorSet.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/filters/CBiquadCascade.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "products/three_band_eq/detail/CPhaseSumFunction.h"

#include <cstdint>

/**
 * The three-band equalizer on one channel: a gain stage, a bell at
 * "Frequency", then a low shelf and a high shelf half of "Bandwidth" below
 * and above it, so "Low", "Mid" and "High" shape three adjacent bands around
 * one frequency.
 *
 * Six curves: combined gain, combined gain in dB, the low shelf's, the bell's
 * and the high shelf's gain in dB, and the combined phase (wrapped to 0..1
 * turn). The stages' own filters tick with the older products' flush rule.
 *
 * Initialize does not apply this module's defaults: its owner calls
 * SetParameters afterwards. The tail follows the filters' decay.
 *
 * The filters whose parameters hold still over a block run as one cascade
 * (CBiquadCascade), with the samples their own loops would give; the
 * two-channel editions run both channels' cascades in one pass.
 */
class CThreeBandEQModule : public CDSPModule
{
public:
    enum EInput
    {
        InputGain = 0,
        InputFrequency,
        InputBandwidth,
        InputLow,
        InputMid,
        InputHigh,
        InputCount
    };

    CThreeBandEQModule();
    /** Copies the stages with their state, the flags and the dirty mark; work memory and curve links are its
     * own. */
    CThreeBandEQModule(const CThreeBandEQModule& other);
    ~CThreeBandEQModule() override = default;

    IDSPModule* Clone() const override { return new CThreeBandEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
    const IPinsInfo& GetPins() const override;

    /** The four stages at `sampleRate` (they apply their own defaults when asked); not this module's
     * defaults. */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    /** Not on the audio thread: sizes the adding form's work channel and the work sources. */
    void SetMaxBlockSize(int32_t count) override;
    /** Hands each stage its derived values; ignored by the stages before Initialize. Allocates nothing. */
    void SetParameters(const IConstValueArray& values) override;
    /** Gain stage from the inputs into the outputs, then bell, low and high shelf in place. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** The same chain into the work channel, then added into output channel 0. Audio thread. */
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    /** The three filters restart from rest (the gain stage keeps no state). */
    void SkipSamples(int32_t count) override;
    /**
     * The samples the filters' state needs to fall 120 dB after the input
     * stops, from their current poles (at most thirty seconds), so silence
     * plays their ring out before it stops processing.
     */
    int32_t GetTailSize() const override;
    /** Audio thread: the stages' curves, then this module's flags for those that changed. */
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }

    /**
     * The stages. After a held block of the two-channel editions, the filters' states are handed back by the
     * module's next other call.
     */
    const CGainModule& GetGainStage() const { return m_gain; }
    const CLowShelfFilter& GetLowShelf() const { return m_lowShelf; }
    const CPeakFilter& GetPeak() const { return m_peak; }
    const CHighShelfFilter& GetHighShelf() const { return m_highShelf; }

    /**
     * The two-channel editions' block: BeginJointBlock has both sides' Process
     * stop before their filter cascades, unless the left side's output is a
     * buffer the right side reads or writes; the owner then runs both sides'
     * Process, and EndJointBlock runs the two cascades in one pass. Only for
     * Process itself, not its accumulating or silence forms. Audio thread.
     */
    static void BeginJointBlock(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                const IAudioChannelList& inputs, const IAudioChannelList& outputs,
                                int32_t count);
    static void EndJointBlock(CThreeBandEQModule& left, CThreeBandEQModule& right);
    /**
     * The two-channel editions' usual block in one go: nothing moves (no
     * source vectors), channels 0 and 1 of both lists have unit-stride data
     * and the left output shares no sample with the right input or output.
     * Then each side's gain stage runs on its channel and both cascades in
     * one pass, with the samples of the Begin/End form; false, with nothing
     * done, for any other block. Audio thread.
     */
    static bool ProcessHeldPair(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                const IValueVectorList* sources);
    /**
     * The two-channel editions' held form (IDSPModule::ProcessHeld) on
     * channels 0 and 1: ProcessHeldPair's block, and both sides' silence
     * counters start again.
     */
    static bool ProcessHeldChannels(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                    const float* const* inputs, int32_t inputCount, float* const* outputs,
                                    int32_t outputCount, int32_t count);

    /** centre x 2^(-bandwidth / 2), in single precision. */
    static float LowShelfFrequency(float centre, float bandwidth);
    /**
     * centre x 2^(bandwidth / 2), in single precision; above half the sample
     * rate it becomes half the sample rate minus 50 Hz.
     */
    static float HighShelfFrequency(float centre, float bandwidth, double sampleRate);

    static const IParamInfoList& GetParameterDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    enum EStage
    {
        StageGain,
        StagePeak,
        StageLowShelf,
        StageHighShelf
    };

    void LinkCurveFunctions();
    void PrepareWorkMemory();
    /**
     * The whole chain from `inputs` into `outputs` (the stages after the
     * first work in place); `mayDefer`: the cascade may be left for
     * EndJointBlock.
     */
    void RunChain(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                  const IValueVectorList* sources, bool mayDefer);
    /** Runs the cascade's sections over the block in place, hands their states back and empties it. */
    void RunCascade(float* samples, int32_t count);
    /**
     * The three filters, in chain order, into the cascade, unless it holds
     * them from the last held block and nothing touched them since.
     */
    void LoadHeldCascade();
    /** The cascade's states back to its filters; the cascade is emptied. */
    void StoreCascade();
    /**
     * After a held block: the loaded cascade's states back to its filters, and those that hold a NaN or an
     * infinity restart from rest.
     */
    void StoreHeldStates();
    /**
     * After a held block: the states stay with the cascade when the pass knows them finite (until
     * SettleHeldStates), else StoreHeldStates.
     */
    void KeepHeldStates();
    /** The states a held block left with the cascade back to the filters. */
    void SettleHeldStates();
    /** Before a filter's coefficients or state change: the states back to the filters, the cascade unloaded.
     */
    void ReleaseHeldCascade();
    /** The work sources for `stage`: every source vector mapped, trailing zero vectors dropped. */
    const IValueVectorList* StageSources(EStage stage, const IValueVectorList& sources);
    /** The work sources for a shelf, whose frequency moves linearly to the extrapolated block end. */
    const IValueVectorList* ShelfSources(EStage stage, const IValueVectorList& sources, int32_t count);
    /** ProcessHeldPair on plain channels, checked as it checks them. */
    static bool ProcessHeldPair(CThreeBandEQModule& left, CThreeBandEQModule& right, const float* x0,
                                const float* x1, float* y0, float* y1, int32_t count);
    /** Filters whose state holds a NaN or an infinity restart from rest. */
    void RestartNonFiniteFilters();
    /** The values that `stage` takes from one vector of module values. */
    void MapInto(EStage stage, const IConstValueArray& values, CFloatArray& into) const;

    CGainModule m_gain;
    CLowShelfFilter m_lowShelf;
    CPeakFilter m_peak;
    CHighShelfFilter m_highShelf;
    CValueVectorSet m_workSources;
    CAudioChannelSet m_workBuffer;
    CCurveFunctionList m_curveFunctions{6};
    CParamFunctionsProduct m_combinedGain{4, false};
    CParamFunctionsComposition m_combinedGainDb{2, false};
    CPhaseSumFunction m_combinedPhase{4, false};
    CChangeFlagVector m_changeFlags{6};
    bool m_curvesDirty = false;
    /** The block's filters whose parameters hold still, in chain order, and their sections. */
    CBiquadCascade m_cascade;
    CBiquadSection* m_cascadeSections[3] = {};
    /**
     * The cascade holds the three filters as a held block left them: their
     * coefficients, and the states it also handed back to them. Whatever may
     * change a filter's coefficients or state clears it.
     */
    bool m_heldCascadeLoaded = false;
    /**
     * The filters' states are the held cascade's, not yet handed back: whatever reads or changes a filter
     * settles them first.
     */
    bool m_statesHeld = false;
    /** Set by BeginJointBlock; a block that left its cascade for EndJointBlock, and where. */
    bool m_cascadeDeferred = false;
    bool m_cascadePending = false;
    float* m_pendingSamples = nullptr;
    int32_t m_pendingCount = 0;
};
