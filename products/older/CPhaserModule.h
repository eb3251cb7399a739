#pragma once

#include "plugin/dsp/CDSPModule.h"

#include <cstdint>

/**
 * A mono phaser: up to 32 first-order all-pass sections sharing one
 * coefficient, swept by a wavetable LFO (sine or triangle), with feedback from
 * the chain's output to its input and a dry/wet mix. "Stages" may be
 * fractional: the section after the whole ones is mixed in by the fraction.
 *
 * Inputs: "Gain" (dB), "Dry", "Wet", "Feedback" (%), "Stages", "Depth" (%),
 * "Rate" (Hz), "Shape" (0 sine, 1 triangle), "Phase" (% of a cycle).
 *
 * A feedback of ±100 % would close the loop at unity gain, only marginally
 * stable, and a sweeping coefficient pumps it further: there the loop runs
 * at a gain of 0.8, so a -20 dBFS input leaves below 0 dBFS; every feedback
 * below 100 % is used as given. The chain's output is also held within ±8
 * (+18 dBFS) before it feeds back and mixes, and a block that leaves a
 * section non-finite restarts the sections; neither limit is reached by any
 * stable setting on a full-scale signal short of resonance at extreme
 * feedback. The coefficient, feedback and stage count are kept within their
 * parameters' ranges.
 *
 * The tail is the time the sections and the loop need to fall 120 dB, taken
 * at the largest coefficient the LFO reaches (at most thirty seconds).
 */
class CPhaserModule : public CDSPModule
{
public:
    enum EInput
    {
        InputGain = 0,
        InputDry,
        InputWet,
        InputFeedback,
        InputStages,
        InputDepth,
        InputRate,
        InputShape,
        InputPhase,
        InputCount
    };

    static constexpr int32_t kMaxStages = 32;
    static constexpr int32_t kTableSize = 4096;

    CPhaserModule();
    CPhaserModule(const CPhaserModule& other) = default;
    ~CPhaserModule() override = default;

    IDSPModule* Clone() const override { return new CPhaserModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
    const IPinsInfo& GetPins() const override;

    /** Ignored before Initialize; otherwise the values become the current row. */
    void SetParameters(const IConstValueArray& values) override;
    /** Channel 0 to channel 0; nothing without an input or an output channel. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    /** The sections and feedback restart from rest; the LFO moves on by `count` samples. */
    void SkipSamples(int32_t count) override;
    /** The sections and feedback restart from rest; the LFO returns to its start. */
    void ResetState() override;
    /** Samples the sections and the feedback loop ring on after the input stops. */
    int32_t GetTailSize() const override;
    /**
     * The largest radius a pole of the loop (feedback magnitude `feedback`,
     * `sections` sections whose coefficients stay within +-depth, depth < 1)
     * can have.
     */
    static double LoopRadius(double feedback, double depth, int32_t sections);

    static const IParamInfoList& GetParameterDescriptions();

    double GetReadPosition() const { return m_readPosition; }
    bool IsTriangle() const { return m_table == Triangle; }

private:
    enum ETable
    {
        Sine,
        Triangle
    };

    template <bool Accumulate>
    void Run(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
             const IValueVectorList* sources);
    /** Row `row` from a source vector of 9 values, scaled as the module keeps them. */
    void StoreRow(int32_t row, const IConstValueArray& values);
    /** The coefficients from row 0. */
    void Derive();
    void ClearSections();
    static const float* TableData(ETable table);

    float m_rows[3][InputCount] = {};
    float m_dryGain = 1.0f;
    float m_wetGain = 0.0f;
    float m_feedback = 0.0f;
    float m_depth = 0.0f;
    int32_t m_stageCount = 0;
    float m_stageFraction = 0.0f;
    ETable m_table = Sine;
    double m_readPosition = 0.0;
    double m_increment = 0.0;
    float m_phaseOffset = 0.0f;
    float m_inputStates[kMaxStages] = {};
    float m_outputStates[kMaxStages] = {};
    float m_feedbackMemory = 0.0f;
};
