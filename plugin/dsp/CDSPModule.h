#pragma once

#include "plugin/dsp/IDSPModule.h"

#include "params/CParamInfoVector.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAccumulationBuffer.h"
#include "plugin/dsp/CCurveInfoVector.h"

#include <cstdint>
#include <limits>

/**
 * The base of the building blocks and product modules: sample rate, latency,
 * tail, the setup, input and output parameter lists and the curve list, and
 * the silence counter, with a default for every operation.
 *
 * A derived class fills the lists once in its constructor (by binding them to
 * its class's static tables); they are never rebuilt afterwards, so the
 * addresses of the descriptions stay valid across Initialize.
 */
class CDSPModule : public IDSPModule
{
public:
    CDSPModule() = default;
    CDSPModule(const CDSPModule& other);
    CDSPModule& operator=(const CDSPModule&) = delete;
    ~CDSPModule() override = default;

    /** Copies sample rate, latency, tail, the silence counter and the four lists. */
    void Assign(const CDSPModule& other);

    IParamInfoList& GetSetupParameters() override { return m_setupParameters; }
    const IParamInfoList& GetSetupParameters() const override { return m_setupParameters; }
    /**
     * Stores the sample rate, calls OnInitialize with the setup values (their
     * defaults when null), applies the input defaults when asked, then
     * ResetSilenceCounter, ResetState, UpdateOutputs and UpdateCurves.
     */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    void Release() override {}
    IParamInfoList& GetInputParameters() override { return m_inputParameters; }
    const IParamInfoList& GetInputParameters() const override { return m_inputParameters; }
    void SetParameters(const IConstValueArray&) override {}
    /** A shared empty list. */
    const IPresetList& GetPresets() const override;
    /**
     * While the silence counter is below the tail: counts the block and runs
     * Process on silent inputs (true). Afterwards: hands vector 0 of the
     * sources to SetParameters, calls SkipSamples, clears the outputs and
     * counts the block without overflowing (false).
     */
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override;
    /**
     * ProcessSilence for an owner that discards the silent output: once the
     * silence counter has reached the tail, hands vector 0 of the sources to
     * SetParameters, calls SkipSamples and counts the block, writing nothing
     * (true); before that it does nothing (false), and the owner runs
     * ProcessSilence.
     */
    bool SkipSilence(int32_t count, const IValueVectorList* sources);
    /**
     * What a SkipSilence without sources adds to the silence counter, for an owner that knows the module
     * skips (its tail passed and nothing changed since) and that SkipSamples, done once, has nothing left
     * to do.
     */
    void CountSkippedSilence(int32_t count)
    {
        if (m_silenceCounter < std::numeric_limits<int64_t>::max() - count)
        {
            m_silenceCounter += count;
        }
    }
    /** Stores the size and prepares the accumulating forms' scratch for the pins' outputs. */
    void SetMaxBlockSize(int32_t count) override;
    /** Process into scratch, then added to the outputs. */
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    /**
     * As ProcessSilence, with Process's result added to the outputs while the
     * tail runs; afterwards nothing is added (false).
     */
    bool ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                    const IValueVectorList* sources) override;
    void SkipSamples(int32_t) override {}
    int32_t GetTailSize() const override { return m_tailSize; }
    int32_t GetLatency() const override { return m_latency; }
    /** No held form of its own: the caller runs Process. */
    bool ProcessHeld(const float* const*, int32_t, float* const*, int32_t, int32_t) override { return false; }
    void ResetSilenceCounter() override { m_silenceCounter = 0; }
    IParamInfoList& GetOutputParameters() override { return m_outputParameters; }
    const IParamInfoList& GetOutputParameters() const override { return m_outputParameters; }
    void UpdateOutputs() override {}
    /** A shared empty vector. */
    const IConstValueArray& GetOutputValues() const override;
    ICurveInfoList& GetOutputCurves() override { return m_outputCurves; }
    const ICurveInfoList& GetOutputCurves() const override { return m_outputCurves; }
    void UpdateCurves() override {}
    /** A shared empty list. */
    ICurveFunctionList& GetCurveFunctions() override;
    /** A shared empty list. */
    IChangeFlagList& GetCurveChangeFlags() override;

    /** Called by Initialize with the setup values after the sample rate is stored. */
    virtual void OnInitialize(const IConstValueArray&) {}
    /** Called by Initialize: clears the processing state. */
    virtual void ResetState() {}

    double GetSampleRate() const { return m_sampleRate; }
    int32_t GetMaxBlockSize() const { return m_maxBlockSize; }
    int64_t GetSilenceCounter() const { return m_silenceCounter; }

protected:
    double m_sampleRate = 0.0;
    int32_t m_tailSize = 0;
    int32_t m_latency = 0;
    CParamInfoVector m_setupParameters;
    CParamInfoVector m_inputParameters;
    CParamInfoVector m_outputParameters;
    CCurveInfoVector m_outputCurves;
    int64_t m_silenceCounter = 0;
    int32_t m_maxBlockSize = kDefaultMaxBlockSize;

private:
    /** Prepared only once a size is announced: most modules are never run adding. */
    CAccumulationBuffer m_accumulation;
};
