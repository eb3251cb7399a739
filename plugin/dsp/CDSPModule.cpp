/*
 * Supplies the default behaviour that modules inherit: start-up, handling of silent input and the
 * adding forms built on Process. One silence counter, shared by the silent paths, decides whether
 * a block still runs Process for the tail or only passes on parameters and skips time.
 * SetMaxBlockSize must precede the adding forms, since their scratch has no room until then.
 */
#include "plugin/dsp/CDSPModule.h"

#include "core/CValueVector.h"
#include "core/IValueVectorList.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CChangeFlagPtrList.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/CSilentChannelList.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IPinsInfo.h"

#include <algorithm>
#include <limits>

namespace
{
/** One value per description: its default. */
CValueVector Defaults(const IParamInfoList& list)
{
    const int32_t count = list.GetCount();
    CValueVector values(count);
    for (int32_t i = 0; i < count; ++i)
    {
        values.SetValue(i, list.GetAt(i)->GetDefault());
    }
    return values;
}
} // namespace

CDSPModule::CDSPModule(const CDSPModule& other) : IDSPModule()
{
    Assign(other);
}

void CDSPModule::Assign(const CDSPModule& other)
{
    if (this == &other)
    {
        return;
    }
    m_sampleRate = other.m_sampleRate;
    m_latency = other.m_latency;
    m_tailSize = other.m_tailSize;
    m_silenceCounter = other.m_silenceCounter;
    m_maxBlockSize = other.m_maxBlockSize;
    // Zero capacity means the source was never given a block size; this object's scratch then
    // stays as it is. Only the dimensions are taken over, not the samples.
    if (other.m_accumulation.GetCapacity() > 0)
    {
        m_accumulation.Prepare(other.m_accumulation.GetChannelCount(), other.m_accumulation.GetCapacity());
    }
    m_setupParameters.Assign(other.m_setupParameters);
    m_inputParameters.Assign(other.m_inputParameters);
    m_outputParameters.Assign(other.m_outputParameters);
    m_outputCurves.Assign(other.m_outputCurves);
}

// The order matters to overrides: setup values arrive before input parameters, and outputs and
// curves are refreshed last, from the freshly reset state. The steps are virtual, so a call from a
// base constructor would not reach a derived class's overrides.
void CDSPModule::Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults)
{
    m_sampleRate = sampleRate;
    if (setupValues != nullptr)
    {
        OnInitialize(*setupValues);
    }
    else
    {
        OnInitialize(Defaults(m_setupParameters));
    }
    if (applyInputDefaults)
    {
        SetParameters(Defaults(m_inputParameters));
    }
    ResetSilenceCounter();
    ResetState();
    UpdateOutputs();
    UpdateCurves();
}

const IPresetList& CDSPModule::GetPresets() const
{
    static const CPresetList s_empty(0, nullptr);
    return s_empty;
}

// The counter is tested before the block is added, so a tail ending inside a block still gets that
// whole block. With a tail of 100 and blocks of 64, the counter goes 0, 64, 128: two blocks run
// Process and the third is skipped.
bool CDSPModule::ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources)
{
    if (m_silenceCounter < static_cast<int64_t>(GetTailSize()))
    {
        m_silenceCounter += count;
        const CSilentChannelList silence(GetPins().GetInputCount(), count);
        Process(silence, outputs, count, sources);
        return true;
    }
    // Process receives the sources itself during the tail; here it does not run, so the parameters
    // must be applied directly or they would go stale.
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        SetParameters(*sources->GetAt(0));
    }
    SkipSamples(count);
    ClearChannels(outputs);
    // The counter stops growing near its limit; wrapping to a negative value would make the tail
    // appear to run again.
    if (m_silenceCounter < std::numeric_limits<int64_t>::max() - count)
    {
        m_silenceCounter += count;
    }
    return false;
}

// On false the counter and parameters are untouched, so the owner can pass the same block to
// ProcessSilence without counting it twice.
bool CDSPModule::SkipSilence(int32_t count, const IValueVectorList* sources)
{
    if (m_silenceCounter < static_cast<int64_t>(GetTailSize()))
    {
        return false;
    }
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        SetParameters(*sources->GetAt(0));
    }
    SkipSamples(count);
    if (m_silenceCounter < std::numeric_limits<int64_t>::max() - count)
    {
        m_silenceCounter += count;
    }
    return true;
}

void CDSPModule::SetMaxBlockSize(int32_t count)
{
    // At least 1, which also keeps the scratch capacity above zero, the value Assign tests before
    // preparing a copy.
    m_maxBlockSize = std::max(count, 1);
    m_accumulation.Prepare(GetPins().GetOutputCount(), m_maxBlockSize);
}

void CDSPModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                     int32_t count, const IValueVectorList* sources)
{
    // For a block larger than the prepared size the lambda is not called, so Process does not run
    // and the module's state does not advance.
    m_accumulation.Accumulate(outputs, count,
                              [&](IAudioChannelList& scratch)
                              {
                                  Process(inputs, scratch, count, sources);
                                  // Tells Accumulate to add the scratch to the outputs.
                                  return true;
                              });
}

bool CDSPModule::ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                            const IValueVectorList* sources)
{
    if (m_silenceCounter < static_cast<int64_t>(GetTailSize()))
    {
        m_silenceCounter += count;
        const CSilentChannelList silence(GetPins().GetInputCount(), count);
        ProcessAccumulating(silence, outputs, count, sources);
        return true;
    }
    // Unlike ProcessSilence, this path leaves the outputs uncleared, because they may already
    // carry other signals.
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        SetParameters(*sources->GetAt(0));
    }
    SkipSamples(count);
    if (m_silenceCounter < std::numeric_limits<int64_t>::max() - count)
    {
        m_silenceCounter += count;
    }
    return false;
}

const IConstValueArray& CDSPModule::GetOutputValues() const
{
    static const CValueVector s_empty;
    return s_empty;
}

ICurveFunctionList& CDSPModule::GetCurveFunctions()
{
    // Shared by every module that keeps this default; with no slots there is nothing one caller
    // could change for another.
    static CCurveFunctionList s_empty(0);
    return s_empty;
}

IChangeFlagList& CDSPModule::GetCurveChangeFlags()
{
    static CChangeFlagPtrList s_empty(0, nullptr);
    return s_empty;
}
