/*
 * Connects the analyzer engine to a host as a module with one input and no audio output. Process
 * applies the settings and then feeds the samples; UpdateOutputs turns the engine's three
 * frequencies into pitches and transformed pitches, and UpdateCurves flags rebuilt curves.
 * OnInitialize has to see a valid sample rate to reserve the memory that later settings use. The
 * static description lists also serve inside: Input takes its limits and defaults from them, so
 * their order has to agree with the index enums.
 */
#include "products/analyzer/CSpectrumAnalyzerModule.h"

#include "core/IValueVectorList.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <cmath>

// The pitch of 22000 Hz, which is 50 x 440: 67.73 + 69 is 136.73, and the extra 0.5 rounds it to
// 137.
const int32_t CSpectrumAnalyzerModule::kPitchMaximum = static_cast<int32_t>(12.0 * std::log2(50.0) + 69.5);

namespace
{
constexpr int32_t kLargestFftSize = 16384;

/** Input i limited to its description's range; NaN (or a missing value) reads the default. */
float Input(const IConstValueArray& values, int32_t index)
{
    const IParamInfo& info = *CSpectrumAnalyzerModule::GetParameterDescriptions().GetAt(index);
    const float value = index < values.GetCount() ? values.GetValue(index) : info.GetDefault();
    // Tested before the limits, because NaN compares false with both and would pass through them.
    if (std::isnan(value))
    {
        return info.GetDefault();
    }
    return value < info.GetMin() ? info.GetMin() : (value > info.GetMax() ? info.GetMax() : value);
}

/** Frames per FFT so that about speed x 0.095 + 1 complete per second, never fewer than one per N samples. */
int32_t FrameCount(int32_t fftSize, float sampleRate, float speed)
{
    // At 48000 Hz and speed 200 there are 20 transforms a second, one per 2400 samples. An FFT of
    // 16384 then needs 6.83 overlapping frames, rounded to 7, while one of 1024 stays at the
    // minimum of 1.
    const float perFrame = static_cast<float>(fftSize) / (sampleRate / (speed * 0.095f + 1.0f));
    return static_cast<int32_t>((perFrame > 1.0f ? perFrame : 1.0f) + 0.5f);
}
} // namespace

CSpectrumAnalyzerModule::CSpectrumAnalyzerModule()
    : m_curveFunctions(CurveCount), m_changeFlags(CurveCount), m_outputValues(OutputCount)
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    BindCurves();
    for (int32_t i = OutputCenterFreq; i <= OutputMaxFreq; ++i)
    {
        // 10 Hz is the low end that the output descriptions give for the three frequencies.
        m_outputValues.SetValue(i, 10.0f);
    }
}

// The engine is missing from the initialiser list, so the copy begins with a fresh one and has to
// be configured itself. The reset switches are copied, so unchanged switch settings do not trigger
// a reset in the copy.
CSpectrumAnalyzerModule::CSpectrumAnalyzerModule(const CSpectrumAnalyzerModule& other)
    : CDSPModule(other), m_curveFunctions(CurveCount), m_changeFlags(other.m_changeFlags),
      m_outputValues(other.m_outputValues), m_resetAverage(other.m_resetAverage),
      m_resetPeak(other.m_resetPeak)
{
    BindCurves();
    // The other outputs are copied, but the frequencies go back to their start value because the
    // new engine has measured nothing yet.
    for (int32_t i = OutputCenterFreq; i <= OutputMaxFreq; ++i)
    {
        m_outputValues.SetValue(i, 10.0f);
    }
}

// The list holds pointers into this object's own engine. Each constructor has to call this;
// pointers taken over from another module would show that module's curves.
void CSpectrumAnalyzerModule::BindCurves()
{
    m_curveFunctions.SetAt(CurveInstant, &m_engine.GetInstantCurve());
    m_curveFunctions.SetAt(CurvePeak, &m_engine.GetPeakCurve());
    m_curveFunctions.SetAt(CurveAverage, &m_engine.GetAverageCurve());
}

const IModuleInfo& CSpectrumAnalyzerModule::GetDescription() const
{
    static const CModuleInfo s_info("Lumbrae Pro", "1.0", "Torvane Audio", "Spectrum Analyzer");
    return s_info;
}

const IPinsInfo& CSpectrumAnalyzerModule::GetPins() const
{
    static const CPinsInfo s_pins = []
    {
        const CInputPinInfo input("In", 1);
        const IInputPinInfo* inputs[] = {&input};
        return CPinsInfo(1, 0, inputs, nullptr);
    }();
    return s_pins;
}

void CSpectrumAnalyzerModule::OnInitialize(const IConstValueArray&)
{
    for (int32_t k = 0; k < 3; ++k)
    {
        // The three transforms get the range of the output they feed, in the order centre,
        // minimum, maximum.
        const IParamInfo& info = *GetOutputDescriptions().GetAt(OutputTransCenterPitch + k);
        m_pitchTransforms[k].SetMin(info.GetMin());
        m_pitchTransforms[k].SetMax(info.GetMax());
    }
    if (m_sampleRate > 0.0 && std::isfinite(m_sampleRate))
    {
        // The largest FFT at the fastest speed needs the most frames and points:
        // with those prepared, no later setting allocates on the audio thread.
        const float rate = static_cast<float>(m_sampleRate);
        // 200 is the upper end of the Speed input and 16384 the FFT size at the highest Precision.
        // Input limits both, so SetParameters cannot ask for more frames or bins at this rate.
        m_engine.Prepare(kLargestFftSize, FrameCount(kLargestFftSize, rate, 200.0f),
                         CSpectrumAnalyzer::BinCount(kLargestFftSize, m_sampleRate, kMaxFrequency));
    }
}

// Configure comes first, as it may rebuild the curves; the resets follow so that they copy curves
// of the size now in use. Without a valid sample rate the call changes nothing.
void CSpectrumAnalyzerModule::SetParameters(const IConstValueArray& values)
{
    if (!(m_sampleRate > 0.0) || !std::isfinite(m_sampleRate))
    {
        return;
    }
    const double fs = m_sampleRate;
    // Precision runs from 1 to 10, which gives 32 to 16384 points, all of them powers of two that
    // Configure accepts. The default of 7 gives 1 << 11 = 2048.
    const int32_t fftSize = 1 << (static_cast<int32_t>(Input(values, InputPrecision)) + 4);
    // Milliseconds become samples: 500 ms at 48000 Hz are 24000.
    const float release = static_cast<float>(Input(values, InputRelease) * 0.001 * fs);
    const float attack = static_cast<float>(Input(values, InputAttack) * 0.001 * fs);
    const int32_t frames = FrameCount(fftSize, static_cast<float>(fs), Input(values, InputSpeed));
    m_engine.Configure(fftSize, fs, attack, release, frames, kMaxFrequency);
    // The threshold can stay enabled because its lowest setting, -120 dB, is the floor itself.
    m_engine.SetAbsoluteThreshold(true, Input(values, InputAbsThreshold));
    m_engine.SetRelativeThreshold(Input(values, InputRelThreshold) * 0.01f);
    m_engine.SetSlope(Input(values, InputSlope));
    m_engine.SetOffset(Input(values, InputOffset));
    // From dB per second to dB per sample; 0 holds the peaks until a reset.
    m_engine.SetPeakDecay(static_cast<float>(Input(values, InputPeakReset) / fs));

    // Every change of a reset switch, on or off, resets once.
    const bool resetPeak = Input(values, InputResetPeak) > 0.5f;
    // The last state is remembered because the settings arrive again with each block; comparing
    // with it keeps a switch that stays on from resetting every time.
    if (resetPeak != m_resetPeak)
    {
        m_resetPeak = resetPeak;
        m_engine.ResetPeak();
    }
    const bool resetAverage = Input(values, InputResetAverage) > 0.5f;
    if (resetAverage != m_resetAverage)
    {
        m_resetAverage = resetAverage;
        m_engine.ResetAverage();
    }
    for (int32_t k = 0; k < 3; ++k)
    {
        CEnvelopeTransformFunction& transform = m_pitchTransforms[k];
        // The inputs lie in groups of three (reverse, amount, offset) for centre, minimum and
        // maximum, so 3 * k steps from group to group. Reordering the enum would break this.
        transform.SetReverse(Input(values, InputCenterPitchReverse + 3 * k) > 0.5f);
        transform.SetAmount(Input(values, InputCenterPitchAmount + 3 * k) * 0.01f);
        transform.SetOffset(Input(values, InputCenterPitchOffset + 3 * k) * 0.01f);
    }
}

void CSpectrumAnalyzerModule::Process(const IAudioChannelList& inputs, IAudioChannelList&, int32_t count,
                                      const IValueVectorList* sources)
{
    if (inputs.GetCount() <= 0)
    {
        return;
    }
    // Settings are read once per block, from the first vector only, before its samples are pushed.
    // Without a source the previous settings stay.
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        SetParameters(*sources->GetAt(0));
    }
    const IAudioChannel& channel = inputs.GetChannel(0);
    const float* data = channel.GetData();
    if (data == nullptr)
    {
        return;
    }
    // A stride of 0 repeats one sample (the silent channels of the tail).
    const int64_t stride = channel.GetStride();
    // A channel shorter than the block limits the count so that reading stops at its end. With
    // stride 0 only one sample is read, so the length does not matter.
    const int32_t available = stride != 0 && channel.GetLength() < count ? channel.GetLength() : count;
    m_engine.PushSamples(data, stride, available);
}

float CSpectrumAnalyzerModule::Pitch(float frequency)
{
    // Twelve steps per octave with 440 Hz at 69: 880 Hz gives 81, and 10 Hz about 3.5.
    const float pitch = static_cast<float>(12.0 * std::log2(frequency / 440.0) + 69.0);
    // NaN and the -infinity of 0 Hz both end at 0.
    if (!(pitch >= 0.0f))
    {
        return 0.0f;
    }
    return pitch > kPitchMaximum ? static_cast<float>(kPitchMaximum) : pitch;
}

void CSpectrumAnalyzerModule::UpdateOutputs()
{
    // Called before PrepareStatistics on purpose: the outputs below show the levels found earlier,
    // and the ones computed next wait for the following call. Swapping the two would remove that
    // delay.
    m_engine.UpdateStatistics();
    // The frequencies the next poll reports are those of the spectrum now, whether or not the curves
    // are rebuilt after this (UpdateCurves then takes these levels).
    m_engine.PrepareStatistics();
    m_outputValues.SetValue(OutputCenterFreq, m_engine.GetCenterFrequency());
    m_outputValues.SetValue(OutputMinFreq, m_engine.GetMinFrequency());
    m_outputValues.SetValue(OutputMaxFreq, m_engine.GetMaxFrequency());
    for (int32_t k = 0; k < 3; ++k)
    {
        // Relies on frequencies and pitches standing in the same order in the output enum.
        m_outputValues.SetValue(OutputCenterPitch + k, Pitch(m_outputValues.GetValue(OutputCenterFreq + k)));
    }
    for (int32_t k = 0; k < 3; ++k)
    {
        // Reads the plain pitches written by the loop above, so it has to come after it.
        m_outputValues.SetValue(
            OutputTransCenterPitch + k,
            m_pitchTransforms[k].GetValue(m_outputValues.GetValue(OutputCenterPitch + k)));
    }
}

void CSpectrumAnalyzerModule::UpdateCurves()
{
    if (m_engine.UpdateSpectrum())
    {
        // UpdateSpectrum rewrites all three curves together, so all their flags are raised.
        for (int32_t k = 0; k < CurveCount; ++k)
        {
            m_changeFlags.GetFlag(k).Set();
        }
    }
}

const IParamInfoList& CSpectrumAnalyzerModule::GetParameterDescriptions()
{
    // Entries are found by position, so each has to stand at the index its enum name has. The
    // limits here are also the ones SetParameters relies on, such as the 1 to 10 of Precision for
    // the shift.
    static const CParamInfo s_inputs[InputCount] = {
        CParamInfo("Precision", ParamTypeInteger, 1.0f, 10.0f, 7.0f, "",
                   "Precision of the audio to frequencies transform."),
        CParamInfo("Speed", ParamTypeReal, 0.0f, 200.0f, 100.0f, "%", ""),
        CParamInfo("Attack", ParamTypeReal, 0.0f, 5000.0f, 0.0f, "ms", ""),
        CParamInfo("Release", ParamTypeReal, 0.0f, 5000.0f, 500.0f, "ms", ""),
        CParamInfo("Peak Reset", ParamTypeReal, 0.0f, 60.0f, 0.0f, "dB/s", ""),
        CParamInfo("Abs Threshold", ParamTypeReal, -120.0f, 0.0f, -120.0f, "dB", ""),
        CParamInfo("Rel Threshold", ParamTypeReal, 0.0f, 100.0f, 0.0f, "%", ""),
        CParamInfo("Slope", ParamTypeReal, -10.0f, 10.0f, 0.0f, "dB/Oct", ""),
        CParamInfo("Offset", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
        CParamInfo("Reset Peak", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Reset Average", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Center Pitch Reverse", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Center Pitch Amount ", ParamTypeReal, 0.0f, 400.0f, 100.0f, "%", ""),
        CParamInfo("Center Pitch Offset", ParamTypeReal, -200.0f, 200.0f, 0.0f, "%", ""),
        CParamInfo("Min Pitch Reverse", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Min Pitch Amount ", ParamTypeReal, 0.0f, 400.0f, 100.0f, "%", ""),
        CParamInfo("Min Pitch Offset", ParamTypeReal, -200.0f, 200.0f, 0.0f, "%", ""),
        CParamInfo("Max Pitch Reverse", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Max Pitch Amount ", ParamTypeReal, 0.0f, 400.0f, 100.0f, "%", ""),
        CParamInfo("Max Pitch Offset", ParamTypeReal, -200.0f, 200.0f, 0.0f, "%", ""),
    };
    static const CParamInfoPtrList s_list(InputCount, s_inputs);
    return s_list;
}

const IParamInfoList& CSpectrumAnalyzerModule::GetOutputDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        // The pitch outputs share the limit that Pitch applies, so a plain pitch cannot leave its
        // described range.
        const float pitchMax = static_cast<float>(kPitchMaximum);
        const CParamInfo outputs[OutputCount] = {
            CParamInfo("Center Freq", ParamTypeReal, 10.0f, 22000.0f, 10.0f, "Hz", ""),
            CParamInfo("Min Freq", ParamTypeReal, 10.0f, 22000.0f, 10.0f, "Hz", ""),
            CParamInfo("Max Freq", ParamTypeReal, 10.0f, 22000.0f, 10.0f, "Hz", ""),
            CParamInfo("Center Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
            CParamInfo("Min Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
            CParamInfo("Max Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
            CParamInfo("Trans. Center Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
            CParamInfo("Trans. Min Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
            CParamInfo("Trans. Max Pitch", ParamTypeReal, 0.0f, pitchMax, 0.0f, "", ""),
        };
        return CParamInfoPtrList(OutputCount, outputs);
    }();
    return s_list;
}

const ICurveInfoList& CSpectrumAnalyzerModule::GetCurveDescriptions()
{
    static const CCurveInfoPtrList s_list = []
    {
        const CParamInfo frequency("Frequency", ParamTypeReal, 10.0f, 22000.0f, 10.0f, "Hz", "");
        // The lower end and default match the engine's floor of -120 dB, where an empty curve
        // lies.
        const CParamInfo gain("Gain", ParamTypeReal, -120.0f, 0.0f, -120.0f, "dB", "");
        const CCurveInfo curves[CurveCount] = {
            CCurveInfo("Instant Spectrum", "", frequency, gain),
            CCurveInfo("Max Spectrum", "", frequency, gain),
            CCurveInfo("Average Spectrum", "", frequency, gain),
        };
        return CCurveInfoPtrList(CurveCount, curves);
    }();
    return s_list;
}
