/*
 * Configures a mono equalizer built as a fixed chain of sixteen stages: a low section, five bands
 * and a high section, with a non-linear stage after each of them. Parameter values pass through
 * UpdateSettings, which decides which stages are active and how the oversampling switch proceeds,
 * and then through GetStageParameters, which turns them into each stage's own list. Stages are
 * reached through pointer tables into the object itself, so construction and copying must both
 * link them. Curves are refreshed separately in UpdateCurves, and only after a parameter change.
 */
#include "products/parametric_eq/CParametricEQModule.h"

#include "core/CTextString.h"
#include "core/IValueVectorList.h"
#include "params/CCurveInfo.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamInfo.h"
#include "params/IChangeFlag.h"
#include "params/TParamFunction.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/MonoPins.h"
#include "products/parametric_eq/detail/EQValues.h"

#include <algorithm>
#include <vector>

namespace
{
/** The stage faders' 60 ms ramp, as this exact double: the per-sample step derives from it. */
constexpr double kStageFadeSeconds = 0.06000000284984708;
/** The oversampling switch fades the chain input out and back in over 0.2 s each. */
constexpr double kSwitchFadeSeconds = 0.2;

/** Stage positions in the chain. */
constexpr int32_t kStageLowShelf = 0;
// Both variants of the low section, and of the high section, have their own place in the chain; at
// most one of each pair is active at a time, so changing variant is a crossing of two faders.
constexpr int32_t kStageHighPass = 1;
constexpr int32_t kStageFirstBand = 3;
constexpr int32_t kStageHighShelf = 13;
constexpr int32_t kStageLowPass = 14;

constexpr int32_t BandStage(int32_t band)
{
    // Bands and non-linear stages alternate, so bands lie two places apart: band 2 gives 3 + 2 * 2
    // = 7, and the non-linear stage after it is 8.
    return kStageFirstBand + 2 * band;
}

/** The non-linear stage after the low section, after band k (k = 0..4) or after the high section. */
constexpr int32_t kNonLinearStages[CParametricEQModule::kNonLinearCount] = {2, 4, 6, 8, 10, 12, 15};

/** The curve index of the dB response in a filter module's and a gain module's curve lists. */
constexpr int32_t kGainCurve = 0;
constexpr int32_t kDecibelCurve = 1;

// The preset is built on the first call, so it doesn't depend on the order in which static objects
// are initialized. All instances point to this one object, which they don't own.
const CPreset& FlatPreset()
{
    static const CPreset s_flat(nullptr, EQDefaults(CParametricEQModule::GetParameterDescriptions()), "Flat",
                                "");
    return s_flat;
}
} // namespace

// m_lowSection and m_highSection must be set before LinkCurves, which reads the curve lists
// through them. The parameter descriptions are assigned first, and the outputs start at their
// described defaults, for example -60 dB for the peak, so they hold sensible values before the
// first UpdateOutputs.
CParametricEQModule::CParametricEQModule() : m_presets(1, &FlatPreset())
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    for (CFastCompressor& stage : m_nonLinear)
    {
        stage.SetIntervalExponent(4);
    }
    for (int32_t i = 0; i < OutputCount; ++i)
    {
        m_outputValues.SetValue(i, m_outputParameters.GetAt(i)->GetDefault());
    }
    m_lowSection = &m_lowShelf;
    m_highSection = &m_highShelf;
    LinkStages();
    RestartFaders();
    LinkCurves();
}

// Copies the sub-modules and the running state by value, then links everything again. The pointer
// tables, the faders' work buffer and the curve functions refer to members of the object itself;
// taken over from the other instance they would point into it and dangle once it is destroyed.
CParametricEQModule::CParametricEQModule(const CParametricEQModule& other)
    : CDSPModule(other), m_preGain(other.m_preGain), m_lowShelf(other.m_lowShelf),
      m_highPass(other.m_highPass), m_highShelf(other.m_highShelf), m_lowPass(other.m_lowPass),
      m_bands(other.m_bands), m_nonLinear(other.m_nonLinear), m_postGain(other.m_postGain),
      m_limiter(other.m_limiter), m_limiterLinked(other.m_limiterLinked), m_meter(other.m_meter),
      m_limiterActive(other.m_limiterActive), m_outputValues(other.m_outputValues),
      m_oversampling(other.m_oversampling), m_fadeGain(other.m_fadeGain), m_fadeStep(other.m_fadeStep),
      m_storedValues(other.m_storedValues), m_upsampler(other.m_upsampler),
      m_downsampler(other.m_downsampler), m_parametersChanged(other.m_parametersChanged),
      m_curveFlags(other.m_curveFlags), m_presets(1, &FlatPreset())
{
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        m_stageActive[l] = other.m_stageActive[l];
    }
    // The other object's pointer is translated, not copied: if it selected its own high-pass, this
    // one selects its own high-pass, otherwise its low shelf. The casts give both branches one
    // common type, which the conditional operator needs.
    m_lowSection = other.m_lowSection == &other.m_highPass ? static_cast<CBiquadFilterModule*>(&m_highPass)
                                                           : static_cast<CBiquadFilterModule*>(&m_lowShelf);
    // Same translation for the high section, with the high shelf as the default. Both pointers
    // must be right before LinkCurves uses them.
    m_highSection = other.m_highSection == &other.m_lowPass ? static_cast<CBiquadFilterModule*>(&m_lowPass)
                                                            : static_cast<CBiquadFilterModule*>(&m_highShelf);
    LinkStages();
    RestartFaders();
    LinkCurves();
}

// Fills three parallel tables that show the same sixteen objects through different base classes.
// The order is the order of the chain and must agree with the kStage constants, BandStage and
// kNonLinearStages; moving an entry in one table alone would make a stage's parameters and its
// module disagree.
void CParametricEQModule::LinkStages()
{
    IDSPModule* const modules[kStageCount] = {
        &m_lowShelf,     &m_highPass,  &m_nonLinear[0], &m_bands[0],    &m_nonLinear[1], &m_bands[1],
        &m_nonLinear[2], &m_bands[2],  &m_nonLinear[3], &m_bands[3],    &m_nonLinear[4], &m_bands[4],
        &m_nonLinear[5], &m_highShelf, &m_lowPass,      &m_nonLinear[6]};
    // Non-linear stages have no entry as a filter, so a null pointer marks their places and must
    // be checked for before use.
    CBiquadFilterModule* const filters[kStageCount] = {
        &m_lowShelf, &m_highPass, nullptr, &m_bands[0], nullptr, &m_bands[1],  nullptr,    &m_bands[2],
        nullptr,     &m_bands[3], nullptr, &m_bands[4], nullptr, &m_highShelf, &m_lowPass, nullptr};
    CDSPModule* const bases[kStageCount] = {&m_lowShelf,     &m_highPass,  &m_nonLinear[0], &m_bands[0],
                                            &m_nonLinear[1], &m_bands[1],  &m_nonLinear[2], &m_bands[2],
                                            &m_nonLinear[3], &m_bands[3],  &m_nonLinear[4], &m_bands[4],
                                            &m_nonLinear[5], &m_highShelf, &m_lowPass,      &m_nonLinear[6]};
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        m_stageModules[l] = modules[l];
        m_stageFilters[l] = filters[l];
        m_stageBases[l] = bases[l];
        // One scratch buffer serves all the faders, so a fader can't keep anything in it once
        // another one has used it.
        m_faders[l].SetWorkBuffer(&m_scratch);
    }
    m_limiterFader.SetWorkBuffer(&m_scratch);
}

// Gives each fader the current on or off state and restarts it with the 60 ms ramp at the rate it
// runs at. The limiter lies outside the oversampled chain and uses the plain rate: at 48000 Hz its
// ramp is 2880 samples, while a stage running at 96000 Hz needs 5760 for the same time.
void CParametricEQModule::RestartFaders()
{
    const double rate = GetChainRate();
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        m_faders[l].Switch(m_stageActive[l]);
        m_faders[l].Restart(rate, kStageFadeSeconds);
    }
    m_limiterFader.Switch(m_limiterActive);
    m_limiterFader.Restart(m_sampleRate, kStageFadeSeconds);
}

void CParametricEQModule::LinkCurves()
{
    // A leading 1 followed by zeros passes the signal unchanged, so this response multiplies the
    // product by 1 wherever a stage is inactive.
    const double flat[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    m_flatResponse.SetCoefficients(flat);
    // The dB curve is a composition: the total response is evaluated first and its result
    // converted to decibels, so it follows m_response without being computed separately.
    m_responseDb.SetAt(0, &m_response);
    m_responseDb.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    // The single-section curves follow the selected variant whether or not the section is active;
    // only the total response takes activity into account.
    m_lowResponse.SetAt(0, m_lowSection->GetCurveFunctions().GetAt(kDecibelCurve));
    m_highResponse.SetAt(0, m_highSection->GetCurveFunctions().GetAt(kDecibelCurve));
    // The slots have the order of GetCurveDescriptions and of the change flags in UpdateCurves:
    // total gain, total in dB, low, high, then the bands from 4 on.
    m_curveFunctions.SetAt(0, &m_response);
    m_curveFunctions.SetAt(1, &m_responseDb);
    m_curveFunctions.SetAt(2, &m_lowResponse);
    m_curveFunctions.SetAt(3, &m_highResponse);
    for (int32_t k = 0; k < kBandCount; ++k)
    {
        m_curveFunctions.SetAt(4 + k, m_bands[k].GetCurveFunctions().GetAt(kDecibelCurve));
    }
    RebuildResponseFactors();
}

void CParametricEQModule::RebuildResponseFactors()
{
    // Every slot always holds a response of the same class, a flat one for an inactive stage, so the
    // product keeps its shape and its published copy is refreshed in place, never rebuilt.
    IParamFunction* const flat = &m_flatResponse;
    // A section counts as active when either variant is on. UpdateSettings derives the activity
    // and the section pointer from the same cut switch, so the pointer names the variant that is
    // on.
    const bool lowActive = m_stageActive[kStageLowShelf] || m_stageActive[kStageHighPass];
    const bool highActive = m_stageActive[kStageHighShelf] || m_stageActive[kStageLowPass];
    // Nine factors in all: pre and post gain, the low and high sections, and five bands. The gains
    // have no switch and always take part.
    m_response.SetCount(2 + 2 + kBandCount);
    m_response.SetAt(0, m_preGain.GetCurveFunctions().GetAt(kGainCurve));
    m_response.SetAt(1, m_postGain.GetCurveFunctions().GetAt(kGainCurve));
    m_response.SetAt(2, lowActive ? m_lowSection->GetCurveFunctions().GetAt(kGainCurve) : flat);
    m_response.SetAt(3, highActive ? m_highSection->GetCurveFunctions().GetAt(kGainCurve) : flat);
    for (int32_t k = 0; k < kBandCount; ++k)
    {
        m_response.SetAt(4 + k, m_stageActive[BandStage(k)] ? m_bands[k].GetCurveFunctions().GetAt(kGainCurve)
                                                            : flat);
    }
}

const IModuleInfo& CParametricEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Quadrell", "3.0", "Torvane Audio", "Parametric Equalizer");
    return s_info;
}

const IPinsInfo& CParametricEQModule::GetPins() const
{
    return GetMonoPins();
}

const IParamInfoList& CParametricEQModule::GetParameterDescriptions()
{
    // The list is built once, on the first call, and shared by all instances. Its order defines
    // the parameter indexes: each band must occupy four consecutive entries, active, frequency,
    // bandwidth and gain, because UpdateSettings and GetStageParameters compute their positions
    // with a stride of 4.
    static const CParamInfoPtrList s_list = []
    {
        std::vector<CParamInfo> items;
        items.reserve(InputCount);
        items.emplace_back("Limiter", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("Oversample", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("Non Linear", ParamTypeReal, 0.0f, 100.0f, 0.0f, "%", "");
        items.emplace_back("Comp-Dist", ParamTypeReal, 0.0f, 100.0f, 30.0f, "%", "");
        items.emplace_back("Clip Reset", ParamTypeTrigger, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("Pre", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        items.emplace_back("Low Active", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("Low Freq", ParamTypeReal, 20.0f, 10000.0f, 100.0f, "Hz", "");
        items.emplace_back("Low Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        items.emplace_back("Low Cut", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("High Active", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        items.emplace_back("High Freq", ParamTypeReal, 200.0f, 20000.0f, 7000.0f, "Hz", "");
        items.emplace_back("High Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        items.emplace_back("High Cut", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
        for (int32_t k = 0; k < kBandCount; ++k)
        {
            const int32_t n = k + 1;
            CTextString name;
            name.Format("Band %d Active", n);
            items.emplace_back(name.GetText(), ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "");
            name.Format("Freq %d", n);
            // The default frequency doubles from band to band: 200, 400, 800, 1600 and 3200 Hz.
            items.emplace_back(name.GetText(), ParamTypeReal, 20.0f, 20000.0f, static_cast<float>(200 << k),
                               "Hz", "");
            name.Format("Bandwidth %d", n);
            items.emplace_back(name.GetText(), ParamTypeReal, 0.01f, 5.0f, 1.0f, "Octave", "");
            name.Format("Gain %d", n);
            items.emplace_back(name.GetText(), ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        }
        items.emplace_back("Post", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        return CParamInfoPtrList(static_cast<int32_t>(items.size()), items.data());
    }();
    return s_list;
}

const IParamInfoList& CParametricEQModule::GetOutputDescriptions()
{
    // UpdateOutputs writes by the same positions, and the constructor takes its starting values
    // from the defaults given here.
    static const CParamInfo s_outputs[OutputCount] = {
        CParamInfo("Compression", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", ""),
        CParamInfo("Peak", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Clip", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
    };
    static const CParamInfoPtrList s_list(OutputCount, s_outputs);
    return s_list;
}

const ICurveInfoList& CParametricEQModule::GetCurveDescriptions()
{
    static const CCurveInfoPtrList s_list = []
    {
        const CParamInfo frequency("Frequency", ParamTypeReal, 20.0f, 22000.0f, 20.0f, "Hz", "");
        // The linear range matches the decibel one: 0.01 is -40 dB and 100 is 40 dB.
        const CParamInfo linear("Gain", ParamTypeReal, 0.01f, 100.0f, 1.0f, "", "");
        const CParamInfo decibel("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        std::vector<CCurveInfo> curves;
        curves.reserve(kCurveCount);
        curves.emplace_back("Frequency Response (Gain)", "", frequency, linear);
        curves.emplace_back("Frequency Response (Gain dB)", "", frequency, decibel);
        curves.emplace_back("Low Frequency Response", "", frequency, decibel);
        curves.emplace_back("High Frequency Response", "", frequency, decibel);
        for (int32_t k = 0; k < kBandCount; ++k)
        {
            CTextString name;
            name.Format("Mid %d Frequency Response", k + 1);
            curves.emplace_back(name.GetText(), "", frequency, decibel);
        }
        return CCurveInfoPtrList(static_cast<int32_t>(curves.size()), curves.data());
    }();
    return s_list;
}

// Applies everything but the gains' and stages' own parameters: the oversampling switch, the
// limiter, the meter, and which stages are on. SetParameters passes false for fromProcess, and the
// oversampling then changes at once; with true it is only prepared by a fade, and m_oversampling
// stays as it is here.
void CParametricEQModule::UpdateSettings(const IConstValueArray& values, bool fromProcess)
{
    LeaveHeldChain();
    m_parametersChanged = true;

    const bool oversample = EQSwitch(values, InputOversample);
    if (!fromProcess)
    {
        if (oversample != m_oversampling)
        {
            // The new mode is set before OnInitialize, which asks for the chain rate again and
            // restarts the stages with it. Zeroing the step drops any fade still under way.
            m_oversampling = oversample;
            m_fadeStep = 0.0f;
            OnInitialize(EQNoValues());
        }
    }
    else if (m_fadeStep < 0.0f)
    {
        // A negative step means the fade-out is still running. If the request has returned to the
        // current mode, reversing the sign brings the gain back up from wherever it stands,
        // without a jump; otherwise the fade-out simply goes on.
        if (oversample == m_oversampling)
        {
            m_fadeStep = -m_fadeStep;
        }
    }
    else if (oversample != m_oversampling && m_sampleRate > 0.0)
    {
        // The step covers the full gain range in 0.2 s: at 48000 Hz it is -1/9600 per sample. The
        // rate is tested first because a rate of zero would divide by zero. A fade-in in progress
        // also ends up here if the mode is changed again.
        m_fadeStep = static_cast<float>(-1.0 / (m_sampleRate * kSwitchFadeSeconds));
    }

    m_limiterValues.SetValue(0, 0.5f);
    m_limiterValues.SetValue(1, 3.0f);
    m_limiter.SetParameters(m_limiterValues);
    // The limiter alone switches on at exactly 0.5.
    m_limiterActive = EQValue(values, InputLimiter) >= 0.5f;
    m_limiterFader.Switch(m_limiterActive);

    m_meterValues.SetValue(0, 0.4f);
    m_meterValues.SetValue(1, EQValue(values, InputClipReset));
    m_meter.SetParameters(m_meterValues);

    const bool lowActive = EQSwitch(values, InputLowActive);
    const bool lowCut = EQSwitch(values, InputLowCut);
    const bool highActive = EQSwitch(values, InputHighActive);
    const bool highCut = EQSwitch(values, InputHighCut);
    // Any amount above zero switches the non-linear stages on, but each one also requires the
    // section or band in front of it to be active.
    const bool nonLinear = EQValue(values, InputNonLinear) > 0.0f;
    // The array starts uninitialized; the assignments below cover all sixteen places, so a stage
    // added to the chain needs one as well.
    bool active[kStageCount];
    // With "Low Active" on, "Low Cut" chooses between shelf and high-pass; with it off, both are
    // inactive whatever the cut switch says.
    active[kStageLowShelf] = lowActive && !lowCut;
    active[kStageHighPass] = lowActive && lowCut;
    active[kNonLinearStages[0]] = lowActive && nonLinear;
    for (int32_t k = 0; k < kBandCount; ++k)
    {
        const bool band = EQSwitch(values, InputBandActive + 4 * k);
        active[BandStage(k)] = band;
        active[kNonLinearStages[k + 1]] = band && nonLinear;
    }
    active[kStageHighShelf] = highActive && !highCut;
    active[kStageLowPass] = highActive && highCut;
    active[kNonLinearStages[6]] = highActive && nonLinear;
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        // The activity is kept beside the fader's state because the response curves and
        // RestartFaders read it later.
        m_stageActive[l] = active[l];
        m_faders[l].Switch(active[l]);
    }

    // The choice depends on the cut switch alone, so an inactive section still has a valid variant
    // to show in its curve.
    m_lowSection = lowCut ? static_cast<CBiquadFilterModule*>(&m_highPass)
                          : static_cast<CBiquadFilterModule*>(&m_lowShelf);
    m_highSection = highCut ? static_cast<CBiquadFilterModule*>(&m_lowPass)
                            : static_cast<CBiquadFilterModule*>(&m_highShelf);

    if (m_fadeStep < 0.0f)
    {
        // While a fade-out runs, the latest values are stored. A list shorter than InputCount
        // overwrites only its own entries and leaves the rest as they were; extra entries are
        // ignored.
        const int32_t count = values.GetCount() < InputCount ? values.GetCount() : InputCount;
        for (int32_t i = 0; i < count; ++i)
        {
            m_storedValues.SetValue(i, values.GetValue(i));
        }
    }
}

void CParametricEQModule::SetParameters(const IConstValueArray& values)
{
    LeaveHeldChain();
    // This must come before the stages receive their parameters, since a change of oversampling
    // reinitializes all of them.
    UpdateSettings(values, false);
    m_gainValue[0] = EQValue(values, InputPre);
    m_preGain.SetParameters(m_gainValue);
    m_gainValue[0] = EQValue(values, InputPost);
    m_postGain.SetParameters(m_gainValue);
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        // Inactive stages get their parameters too, so a stage that is switched on later already
        // has current settings.
        GetStageParameters(l, values, m_stageValues, 0);
        m_stageModules[l]->SetParameters(m_stageValues);
    }
}

// Translates the equalizer's parameters into the input list of one stage. Source 0 gives complete
// values; any other sourceIndex gives a non-linear stage only the offsets it adds, without the
// constant parts. Filter stages are treated alike for every source.
void CParametricEQModule::GetStageParameters(int32_t stage, const IConstValueArray& source,
                                             CFloatArray& target, int32_t sourceIndex) const
{
    // The list takes the length the stage itself declares; the fixed indexes below rely on that
    // length being sufficient, five for a non-linear stage.
    target.Resize(m_stageModules[stage]->GetInputParameters().GetCount());
    switch (stage)
    {
    case kStageLowShelf:
        target[0] = EQValue(source, InputLowFreq);
        target[1] = EQValue(source, InputLowGain);
        return;
    case kStageHighPass:
        target[0] = EQValue(source, InputLowFreq);
        return;
    case kStageHighShelf:
        target[0] = EQValue(source, InputHighFreq);
        target[1] = EQValue(source, InputHighGain);
        return;
    case kStageLowPass:
        target[0] = EQValue(source, InputHighFreq);
        return;
    default:
        break;
    }
    if (stage >= kStageFirstBand && stage < kStageHighShelf && (stage - kStageFirstBand) % 2 == 0)
    {
        // Maps the stage back to its band and skips the band's switch. Stage 7 is band 2, so its
        // frequency is at InputBandActive + 9, with bandwidth and gain right after it.
        const int32_t first = InputBandActive + 4 * ((stage - kStageFirstBand) / 2) + 1;
        target[0] = EQValue(source, first);
        target[1] = EQValue(source, first + 1);
        target[2] = EQValue(source, first + 2);
        return;
    }
    // A non-linear stage: "Non Linear" lowers the threshold, the slope and widens the knee;
    // "Comp-Dist" shortens the follower's times towards 0 (distortion of the waveform itself).
    const float a = 0.01f * EQValue(source, InputNonLinear);
    if (sourceIndex == 0)
    {
        // The times follow a fourth power, so they shrink quickly: the default of 30 % gives 0.7
        // to the fourth, 0.2401, and thus about 0.06 and 0.12. At 100 % both are exactly 0.
        const float base = 1.0f - 0.01f * EQValue(source, InputCompDist);
        float d = base * base;
        d *= d;
        target[0] = 0.25f * d;
        target[1] = 0.5f * d;
        // These three are linear in the amount: 0 % gives 5, 0.5 and 0, 50 % gives 2, 0.3 and 2.5,
        // and 100 % gives -1, 0.1 and 5.
        target[2] = 5.0f - 6.0f * a;
        target[3] = 0.5f - 0.4f * a;
        target[4] = 5.0f * a;
        return;
    }
    // Offsets can be summed only for linear laws. A base of 50 % gives 2 and a further source of
    // 20 % gives -1.2, together 0.8, just what 70 % gives directly. The fourth power of
    // "Comp-Dist" can't be split like this, so further sources add nothing to the times.
    target[0] = 0.0f;
    target[1] = 0.0f;
    target[2] = -6.0f * a;
    target[3] = -0.4f * a;
    target[4] = 5.0f * a;
}

// Ignores the values passed in. The stages start at the chain rate, while the gains, the limiter
// and the meter keep the plain rate because they lie outside the oversampled part. Both half-band
// filters are cleared so that no samples from before the restart reach the output.
void CParametricEQModule::OnInitialize(const IConstValueArray&)
{
    LeaveHeldChain();
    const double rate = GetChainRate();
    m_preGain.Initialize(m_sampleRate, nullptr, false);
    RestartFaders();
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        m_stageModules[l]->Initialize(rate, nullptr, false);
    }
    m_limiter.Initialize(m_sampleRate, nullptr, false);
    m_meter.Initialize(m_sampleRate, nullptr, false);
    m_postGain.Initialize(m_sampleRate, nullptr, false);
    m_upsampler.Reset();
    m_downsampler.Reset();
}

void CParametricEQModule::Release()
{
    LeaveHeldChain();
    m_preGain.Release();
    for (IDSPModule* module : m_stageModules)
    {
        module->Release();
    }
    m_limiter.Release();
    m_meter.Release();
    m_postGain.Release();
    m_oversampled.Resize(0, true);
}

void CParametricEQModule::SetMaxBlockSize(int32_t count)
{
    // The base class goes first because the chain's size is computed from the value it stores: a
    // block of 512 gives the stages room for 1024 samples.
    CDSPModule::SetMaxBlockSize(count);
    // The chain may run at twice the rate: "Oversample" can switch on during processing.
    const int32_t chainCount = 2 * GetMaxBlockSize();
    m_preGain.SetMaxBlockSize(count);
    for (IDSPModule* module : m_stageModules)
    {
        module->SetMaxBlockSize(chainCount);
    }
    m_postGain.SetMaxBlockSize(count);
    m_limiter.SetMaxBlockSize(count);
    m_meter.SetMaxBlockSize(count);
    // The buffer grows to its largest size and then returns to its previous length, so the room is
    // claimed here and not during processing, while its visible length stays the same.
    const int32_t oversampled = m_oversampled.GetLength();
    m_oversampled.Resize(chainCount);
    m_oversampled.Resize(oversampled);
    m_scratch.Resize(1, chainCount, false);
    // The sub-module sources at their largest: three vectors of the longest stage input list.
    int32_t longest = 1;
    for (const IDSPModule* module : m_stageModules)
    {
        longest = std::max(longest, module->GetInputParameters().GetCount());
    }
    // Same pattern for the work vectors: enlarged to the largest case, then set back to the
    // previous count.
    const int32_t vectorCount = m_work.GetCount();
    m_work.Resize(3);
    m_work.ResizeAll(longest);
    m_work.Resize(vectorCount);
}

void CParametricEQModule::SkipSamples(int32_t count)
{
    LeaveHeldChain();
    m_preGain.SkipSamples(count);
    m_postGain.SkipSamples(count);
    // Of each shelf and cut pair only the selected variant is advanced, whereas all the bands and
    // non-linear stages are, active or not.
    m_lowSection->SkipSamples(count);
    for (CPeakFilter& band : m_bands)
    {
        band.SkipSamples(count);
    }
    m_highSection->SkipSamples(count);
    for (CFastCompressor& stage : m_nonLinear)
    {
        stage.SkipSamples(count);
    }
    m_limiter.SkipSamples(count);
    m_meter.SkipSamples(count);
}

int32_t CParametricEQModule::GetTailSize() const
{
    const int32_t meter = m_meter.GetTailSize();
    const int32_t limiter = m_limiter.GetTailSize();
    // The longer tail counts, not the sum: 100 and 300 samples give 300.
    return meter > limiter ? meter : limiter;
}

void CParametricEQModule::UpdateOutputs()
{
    // The limiter and the meter must refresh their own outputs first, or the values copied below
    // would be those of the previous update.
    m_limiter.UpdateOutputs();
    m_meter.UpdateOutputs();
    m_outputValues.SetValue(OutputCompression, m_limiter.GetOutputValues().GetValue(0));
    m_outputValues.SetValue(OutputPeak, m_meter.GetOutputValues().GetValue(0));
    m_outputValues.SetValue(OutputClip, m_meter.GetOutputValues().GetValue(1));
}

void CParametricEQModule::UpdateCurves()
{
    // Without a parameter change since the last call there is nothing to recompute, and no flag is
    // raised.
    if (!m_parametersChanged)
    {
        return;
    }
    m_parametersChanged = false;
    m_preGain.UpdateCurves();
    m_postGain.UpdateCurves();
    m_lowSection->UpdateCurves();
    m_highSection->UpdateCurves();
    for (CPeakFilter& band : m_bands)
    {
        band.UpdateCurves();
    }

    // The selected variant may have changed, which the new section's own flag wouldn't reveal. The
    // function is therefore linked again and the flag raised unconditionally, and the section's
    // flag is cleared as handled.
    m_lowResponse.SetAt(0, m_lowSection->GetCurveFunctions().GetAt(kDecibelCurve));
    m_curveFlags.GetFlag(2).Set();
    m_lowSection->GetCurveChangeFlags().GetAt(kDecibelCurve)->Clear();
    m_highResponse.SetAt(0, m_highSection->GetCurveFunctions().GetAt(kDecibelCurve));
    m_curveFlags.GetFlag(3).Set();
    m_highSection->GetCurveChangeFlags().GetAt(kDecibelCurve)->Clear();

    for (int32_t k = 0; k < kBandCount; ++k)
    {
        IChangeFlag* flag = m_bands[k].GetCurveChangeFlags().GetAt(kDecibelCurve);
        // A band never changes its object, so its own flag is enough: it is passed on only when
        // set and then cleared, so one change is reported once.
        if (flag->IsSet())
        {
            m_curveFlags.GetFlag(4 + k).Set();
            flag->Clear();
        }
    }
    // Both total curves depend on every section and on the activity switches, so any parameter
    // change marks them.
    m_curveFlags.GetFlag(0).Set();
    m_curveFlags.GetFlag(1).Set();
    // The factors are chosen last, once the sections have updated their curves, so the product
    // picks up the current variants and activity.
    RebuildResponseFactors();
}
