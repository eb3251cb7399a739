/*
 * Filters one channel through a gain, a peak filter, a low shelf and a high shelf in series, with
 * both shelf frequencies derived from the peak's centre and bandwidth. RunChain splits each block
 * into filters that hold still, which share one cascade, and moving ones, which run their own
 * loops in between. While nothing moves, two modules can be run as a pair, and the filter states
 * may then stay in the cascade. Code that reads or changes the filter sections must therefore call
 * ReleaseHeldCascade or SettleHeldStates first.
 */
#include "products/three_band_eq/CThreeBandEQModule.h"

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CCurveInfo.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamInfo.h"
#include "params/IChangeFlag.h"
#include "params/TParamFunction.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/RingLength.h"
#include "plugin/dsp/SourceValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** The sub-modules use at most this many source vectors. */
constexpr int32_t kMaxSources = 3;
/** The most inputs a stage has (the bell's). */
constexpr int32_t kMaxStageInputs = 3;
/** The lowest frequency a low shelf ramp may end at. */
constexpr float kLowestRampEnd = 10.0f;

/** A stage's values on the stack, so SetParameters allocates nothing on the audio thread. */
class CStageValues : public IConstValueArray
{
public:
    int32_t GetCount() const override { return m_count; }
    float GetValue(int32_t index) const override { return m_values[index]; }

    int32_t m_count = 0;
    float m_values[kMaxStageInputs] = {0.0f, 0.0f, 0.0f};
};

// The table is indexed by EStage and must agree with the number of slots MapInto fills: three for
// the peak, two for each shelf and one for the gain.
int32_t StageInputCount(int32_t stage)
{
    static const int32_t s_counts[4] = {1, 3, 2, 2};
    return s_counts[stage];
}

/** The preset values in parameter order: Gain, Frequency, Bandwidth, Low, Mid, High. */
struct SPresetRow
{
    const char* name;
    float values[CThreeBandEQModule::InputCount];
};

const SPresetRow kPresetRows[] = {
    {"Guitar Speaker", {0.0f, 876.0f, 5.0f, -6.0f, 6.0f, -40.0f}},
    {"High Pass", {-40.0f, 200.0f, 1.71f, -40.0f, -40.0f, 40.0f}},
    {"Low Pass", {-40.0f, 6000.0f, 3.75f, 40.0f, -40.0f, -40.0f}},
    {"Metal", {0.0f, 2400.0f, 5.0f, 5.0f, -3.0f, 4.0f}},
    {"Mid Cut", {0.0f, 748.0f, 0.41f, 0.0f, -40.0f, 0.0f}},
    {"Mid Cut 2", {0.0f, 748.0f, 0.21f, 0.0f, -40.0f, 0.0f}},
    {"Mid Guitar", {0.0f, 286.0f, 2.36f, -40.0f, 18.0f, 6.0f}},
    {"Old Speaker", {-4.0f, 925.0f, 4.35f, -40.0f, 15.0f, -28.0f}},
    {"Resonator Filter", {-14.0f, 472.0f, 1.31f, 9.0f, 23.0f, -17.0f}},
    {"Snare Mid", {0.0f, 500.0f, 1.0f, -9.0f, 12.0f, 0.0f}},
    {"Ultra Bass", {0.0f, 280.0f, 5.0f, 15.0f, 0.0f, 0.0f}},
};
// Derived from the table, so a new preset needs only a new row.
constexpr int32_t kPresetCount = static_cast<int32_t>(sizeof kPresetRows / sizeof kPresetRows[0]);
} // namespace

CThreeBandEQModule::CThreeBandEQModule()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    m_lowShelf.SetFlushRule(CBiquadSection::FlushBelowDoubleMinimum);
    m_peak.SetFlushRule(CBiquadSection::FlushBelowDoubleMinimum);
    m_highShelf.SetFlushRule(CBiquadSection::FlushBelowDoubleMinimum);
    // The combined curves point at functions of this object's own stages, so the links are made
    // per object and the copy constructor makes them again.
    LinkCurveFunctions();
    PrepareWorkMemory();
}

CThreeBandEQModule::CThreeBandEQModule(const CThreeBandEQModule& other)
    : CDSPModule(other), m_gain(other.m_gain), m_lowShelf(other.m_lowShelf), m_peak(other.m_peak),
      m_highShelf(other.m_highShelf), m_changeFlags(other.m_changeFlags), m_curvesDirty(other.m_curvesDirty)
{
    // While states are held, the other's sections lag behind its cascade, so the filters copied
    // above carry old states. The current ones go into this object's sections. The other module
    // keeps its held states, and the section order here must match the one LoadHeldCascade uses.
    if (other.m_statesHeld)
    {
        // The states the other's held blocks left with its cascade, in its chain order.
        CBiquadSection* const sections[3] = {&m_peak.GetSection(), &m_lowShelf.GetSection(),
                                             &m_highShelf.GetSection()};
        other.m_cascade.StoreAll(sections);
    }
    LinkCurveFunctions();
    PrepareWorkMemory();
}

// The slots follow GetCurveDescriptions: total gain, total in dB, low, mid, high, phase. A filter
// offers gain, dB and phase as its functions 0, 1 and 2, whereas the gain stage has its phase at
// 1. UpdateCurves sets its flags by the same numbering, so reordering the curves means changing
// all three places.
void CThreeBandEQModule::LinkCurveFunctions()
{
    m_combinedGain.SetAt(0, m_gain.GetCurveFunctions().GetAt(0));
    m_combinedGain.SetAt(1, m_lowShelf.GetCurveFunctions().GetAt(0));
    m_combinedGain.SetAt(2, m_peak.GetCurveFunctions().GetAt(0));
    m_combinedGain.SetAt(3, m_highShelf.GetCurveFunctions().GetAt(0));
    m_combinedGainDb.SetAt(0, &m_combinedGain);
    m_combinedGainDb.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    m_combinedPhase.SetAt(0, m_gain.GetCurveFunctions().GetAt(1));
    m_combinedPhase.SetAt(1, m_lowShelf.GetCurveFunctions().GetAt(2));
    m_combinedPhase.SetAt(2, m_peak.GetCurveFunctions().GetAt(2));
    m_combinedPhase.SetAt(3, m_highShelf.GetCurveFunctions().GetAt(2));
    m_curveFunctions.SetAt(0, &m_combinedGain);
    m_curveFunctions.SetAt(1, &m_combinedGainDb);
    m_curveFunctions.SetAt(2, m_lowShelf.GetCurveFunctions().GetAt(1));
    m_curveFunctions.SetAt(3, m_peak.GetCurveFunctions().GetAt(1));
    m_curveFunctions.SetAt(4, m_highShelf.GetCurveFunctions().GetAt(1));
    m_curveFunctions.SetAt(5, &m_combinedPhase);
}

void CThreeBandEQModule::PrepareWorkMemory()
{
    // Every vector gets room for the largest stage, so no later block of up to
    // three sources allocates; the set keeps the storage when it shrinks.
    m_workSources.Resize(kMaxSources);
    m_workSources.ResizeAll(kMaxStageInputs);
    m_workSources.Resize(0);
    m_workBuffer.Resize(1);
    // Growing to the largest block and shrinking back to zero reserves the room while leaving the
    // buffer empty.
    m_workBuffer.GetBuffer(0).Resize(m_maxBlockSize);
    m_workBuffer.GetBuffer(0).Resize(0);
}

const IModuleInfo& CThreeBandEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Ternvale", "1.0", "Torvane Audio", "");
    return s_info;
}

const IParamInfoList& CThreeBandEQModule::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[InputCount] = {
        CParamInfo("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
        CParamInfo("Frequency", ParamTypeReal, 200.0f, 6000.0f, 500.0f, "Hz", ""),
        CParamInfo("Bandwidth", ParamTypeReal, 0.01f, 5.0f, 1.0f, "Octave", ""),
        CParamInfo("Low", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
        CParamInfo("Mid", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
        CParamInfo("High", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(InputCount, s_parameters);
    return s_list;
}

const ICurveInfoList& CThreeBandEQModule::GetCurveDescriptions()
{
    static const CParamInfo s_frequency("Frequency", ParamTypeReal, 20.0f, 22000.0f, 20.0f, "Hz", "");
    static const CParamInfo s_decibels("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
    static const CCurveInfo s_curves[6] = {
        CCurveInfo("Frequency Response (Gain)", "", s_frequency,
                   CParamInfo("Gain", ParamTypeReal, static_cast<float>(std::pow(10.0, -2.0)),
                              static_cast<float>(std::pow(10.0, 2.0)),
                              static_cast<float>(std::pow(10.0, 0.0)), "", "")),
        CCurveInfo("Frequency Response (Gain dB)", "", s_frequency, s_decibels),
        CCurveInfo("Low Frequency Response (Gain dB)", "", s_frequency, s_decibels),
        CCurveInfo("Mid Frequency Response (Gain dB)", "", s_frequency, s_decibels),
        CCurveInfo("High Frequency Response (Gain dB)", "", s_frequency, s_decibels),
        CCurveInfo("Frequency Response (Phase)", "", s_frequency,
                   CParamInfo("Phase", ParamTypeReal, 0.0f, 1.0f, 0.0f, "", "")),
    };
    static const CCurveInfoPtrList s_list(6, s_curves);
    return s_list;
}

const IPresetList& CThreeBandEQModule::GetPresets() const
{
    static const CPresetList s_list = []
    {
        // CPresetList copies the records, so the array only has to outlive its construction.
        std::vector<CPreset> presets;
        presets.reserve(kPresetCount);
        for (const SPresetRow& row : kPresetRows)
        {
            presets.emplace_back(nullptr, CValueVector(InputCount, row.values), row.name, "");
        }
        return CPresetList(kPresetCount, presets.data());
    }();
    return s_list;
}

const IPinsInfo& CThreeBandEQModule::GetPins() const
{
    return GetMonoPins();
}

// The low shelf sits half the bandwidth below the centre: 500 Hz with one octave gives 500 *
// 2^-0.5, about 354 Hz.
float CThreeBandEQModule::LowShelfFrequency(float centre, float bandwidth)
{
    return centre * std::exp2(-0.5f * bandwidth);
}

// The high shelf sits half the bandwidth above the centre, so 500 Hz with one octave gives about
// 707 Hz. Wide settings can pass half the sample rate: 6000 Hz with five octaves gives about 33941
// Hz, which at 44100 Hz becomes 22050 - 50 = 22000 Hz.
float CThreeBandEQModule::HighShelfFrequency(float centre, float bandwidth, double sampleRate)
{
    const float frequency = centre * std::exp2(0.5f * bandwidth);
    const auto half = static_cast<float>(sampleRate * 0.5);
    return frequency > half ? half - 50.0f : frequency;
}

void CThreeBandEQModule::Initialize(double sampleRate, const IConstValueArray*, bool applyInputDefaults)
{
    // Comes before the stages are initialized; otherwise states still held in the cascade could
    // later be stored over the fresh ones.
    ReleaseHeldCascade();
    m_sampleRate = sampleRate;
    m_gain.Initialize(sampleRate, nullptr, applyInputDefaults);
    m_lowShelf.Initialize(sampleRate, nullptr, applyInputDefaults);
    m_peak.Initialize(sampleRate, nullptr, applyInputDefaults);
    m_highShelf.Initialize(sampleRate, nullptr, applyInputDefaults);
    // The work channel keeps the room SetMaxBlockSize made: a resume must not
    // leave the first block to allocate on the audio thread.
    m_workBuffer.GetBuffer(0).Resize(0);
    m_silenceCounter = 0;
    m_curvesDirty = true;
}

void CThreeBandEQModule::SetMaxBlockSize(int32_t count)
{
    // Counts below one are raised to one, so the work channel gets room for at least one sample.
    m_maxBlockSize = std::max(count, 1);
    m_workBuffer.GetBuffer(0).Resize(m_maxBlockSize);
    m_workBuffer.GetBuffer(0).Resize(0);
}

// Translates the module's six values into the inputs of one stage, in the order that stage
// expects. SetParameters does the same mapping by hand, so the two must agree. For a shelf, slot 0
// is a true frequency only when `values` holds values and not steps, because the mapping is
// exponential; ShelfSources replaces that slot in the later vectors.
void CThreeBandEQModule::MapInto(EStage stage, const IConstValueArray& values, CFloatArray& into) const
{
    const float frequency = SourceValue(values, InputFrequency);
    const float bandwidth = SourceValue(values, InputBandwidth);
    into.Resize(StageInputCount(stage));
    switch (stage)
    {
    case StageGain:
        into[0] = SourceValue(values, InputGain);
        break;
    case StagePeak:
        into[0] = frequency;
        into[1] = bandwidth;
        into[2] = SourceValue(values, InputMid);
        break;
    case StageLowShelf:
        into[0] = LowShelfFrequency(frequency, bandwidth);
        into[1] = SourceValue(values, InputLow);
        break;
    case StageHighShelf:
        into[0] = HighShelfFrequency(frequency, bandwidth, m_sampleRate);
        into[1] = SourceValue(values, InputHigh);
        break;
    }
}

void CThreeBandEQModule::SetParameters(const IConstValueArray& values)
{
    // Held states must reach the sections before the stages change, and the next held block has to
    // load the cascade anew from the changed filters.
    ReleaseHeldCascade();
    m_curvesDirty = true;
    const float frequency = SourceValue(values, InputFrequency);
    const float bandwidth = SourceValue(values, InputBandwidth);
    CStageValues stage;
    stage.m_count = 1;
    stage.m_values[0] = SourceValue(values, InputGain);
    m_gain.SetParameters(stage);
    stage.m_count = 3;
    stage.m_values[0] = frequency;
    stage.m_values[1] = bandwidth;
    stage.m_values[2] = SourceValue(values, InputMid);
    m_peak.SetParameters(stage);
    // Both shelves take two values, so the count set here also serves the high shelf below.
    stage.m_count = 2;
    stage.m_values[0] = LowShelfFrequency(frequency, bandwidth);
    stage.m_values[1] = SourceValue(values, InputLow);
    m_lowShelf.SetParameters(stage);
    stage.m_values[0] = HighShelfFrequency(frequency, bandwidth, m_sampleRate);
    stage.m_values[1] = SourceValue(values, InputHigh);
    m_highShelf.SetParameters(stage);
}

// Maps up to three source vectors for one stage and ignores further ones. The result lives in
// m_workSources, which the next call for another stage overwrites, so each stage must be run
// before the next is prepared.
const IValueVectorList* CThreeBandEQModule::StageSources(EStage stage, const IValueVectorList& sources)
{
    const int32_t n = std::min(sources.GetCount(), kMaxSources);
    m_workSources.Resize(n);
    static const CValueVector s_none;
    for (int32_t i = 0; i < n; ++i)
    {
        const IConstValueArray* vector = sources.GetAt(i);
        MapInto(stage, vector != nullptr ? *vector : s_none, m_workSources.GetVector(i));
    }
    // Trimming matters to RunChain: a filter whose own inputs have no steps ends up with one
    // vector and can join the cascade even while another input ramps.
    m_workSources.TrimZeroVectors();
    return &m_workSources;
}

// A step in centre or bandwidth does not map to a constant step of the shelf frequency, so the
// frequency is computed at both ends of the block and joined by a straight line. The shelf's gain
// in slot 1 keeps the steps StageSources gave it.
const IValueVectorList* CThreeBandEQModule::ShelfSources(EStage stage, const IValueVectorList& sources,
                                                         int32_t count)
{
    StageSources(stage, sources);
    const int32_t n = std::min(sources.GetCount(), kMaxSources);
    if (n <= 1 || count <= 0)
    {
        return &m_workSources;
    }
    // Brings back vectors that trimming removed, because the new slope is written into vector 1.
    m_workSources.Resize(n);
    const float start = m_workSources.GetVector(0)[0];
    // The centre and bandwidth where the incoming ramp ends: v + N dv + N^2 ddv / 2 for three vectors.
    const auto blockLength = static_cast<float>(count);
    float centreEnd = 0.0f;
    float bandwidthEnd = 0.0f;
    float power = 1.0f;
    for (int32_t i = 0; i < sources.GetCount(); ++i)
    {
        if (const IConstValueArray* vector = sources.GetAt(i))
        {
            // For a block of 64 the weights are 1, 64 and 64 * 64 / 2 = 2048, which extrapolates
            // value, step and second step to the block's end.
            const float weight = i == 0 ? power : power / static_cast<float>(i);
            centreEnd += SourceValue(*vector, InputFrequency) * weight;
            bandwidthEnd += SourceValue(*vector, InputBandwidth) * weight;
        }
        power *= blockLength;
    }
    float end = 0.0f;
    if (stage == StageLowShelf)
    {
        // The end values are extrapolated and may reach zero or below, so the low shelf's target
        // is held at 10 Hz or more.
        end = std::max(LowShelfFrequency(centreEnd, bandwidthEnd), kLowestRampEnd);
    }
    else
    {
        end = HighShelfFrequency(centreEnd, bandwidthEnd, m_sampleRate);
    }
    // The shelf moves linearly from its start to its end within the block.
    m_workSources.GetVector(1)[0] = (end - start) / blockLength;
    for (int32_t i = 2; i < n; ++i)
    {
        // The path is a straight line, so no second step of the frequency may remain.
        m_workSources.GetVector(i)[0] = 0.0f;
    }
    m_workSources.TrimZeroVectors();
    return &m_workSources;
}

// Runs the gain from input to output, then the filters in place on the output. With `mayDefer`,
// the last cascade may be left for EndJointBlock, in which case the output is not finished on
// return.
void CThreeBandEQModule::RunChain(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                  const IValueVectorList* sources, bool mayDefer)
{
    ReleaseHeldCascade();
    const bool moving = sources != nullptr && sources->GetCount() > 0;
    if (moving)
    {
        m_curvesDirty = true;
    }
    m_gain.Process(inputs, outputs, count, moving ? StageSources(StageGain, *sources) : nullptr);

    // The filters run in place. Those whose parameters hold still over the block (at most one source
    // vector) join the cascade; a moving one runs its own loop after the cascade so far.
    IAudioChannel& channel = outputs.GetChannel(0);
    float* samples = channel.GetData();
    // The cascade needs contiguous samples and a kernel other than the reference one. Failing
    // that, each filter runs its own Process.
    const bool cascade = samples != nullptr && channel.GetStride() == 1 &&
                         CBiquadCascade::GetKernel() != CBiquadCascade::KernelReference;
    const EStage stages[3] = {StagePeak, StageLowShelf, StageHighShelf};
    CBiquadFilterModule* const filters[3] = {&m_peak, &m_lowShelf, &m_highShelf};
    m_cascade.Clear();
    for (int32_t k = 0; k < 3; ++k)
    {
        const IValueVectorList* stageSources = nullptr;
        if (moving)
        {
            stageSources = stages[k] == StagePeak ? StageSources(StagePeak, *sources)
                                                  : ShelfSources(stages[k], *sources, count);
        }
        if (cascade && (stageSources == nullptr || stageSources->GetCount() <= 1))
        {
            // What the filter's own loop does before its first sample.
            if (stageSources != nullptr && stageSources->GetCount() == 1 && stageSources->GetAt(0) != nullptr)
            {
                filters[k]->SetParameters(*stageSources->GetAt(0));
            }
            // The slot is the count before Add, so the section has to be noted first. StoreAll
            // later uses this list to return each state to its own filter.
            m_cascadeSections[m_cascade.GetCount()] = &filters[k]->GetSection();
            m_cascade.Add(filters[k]->GetSection());
            continue;
        }
        // Filters collected so far come earlier in the series and must finish before the moving
        // one reads the samples. If only the low shelf moves, the peak runs as a cascade, then the
        // shelf's own loop, then the high shelf as a new cascade.
        RunCascade(samples, count);
        filters[k]->Process(outputs, outputs, count, stageSources);
    }
    // Deferring needs a filter left in the cascade; when the last filter moved, everything has
    // already run. The non-finite check is put off too and happens in EndJointBlock.
    if (mayDefer && m_cascadeDeferred && m_cascade.GetCount() > 0)
    {
        m_cascadePending = true;
        m_pendingSamples = samples;
        m_pendingCount = count;
        return;
    }
    RunCascade(samples, count);
    RestartNonFiniteFilters();
}

void CThreeBandEQModule::RunCascade(float* samples, int32_t count)
{
    // An empty cascade is normal: RunChain gets here when the first filter moves, and
    // EndJointBlock after a shared pass.
    if (m_cascade.GetCount() == 0)
    {
        return;
    }
    m_cascade.Process(samples, count);
    StoreCascade();
}

void CThreeBandEQModule::StoreCascade()
{
    // The states go back before the clear, since the cascade holds the only current copy of them.
    m_cascade.StoreAll(m_cascadeSections);
    m_cascade.Clear();
}

// Loads all three filters in the series order of RunChain. Consecutive held blocks skip this,
// because the flag stays set until ReleaseHeldCascade or a filter restart clears it.
void CThreeBandEQModule::LoadHeldCascade()
{
    if (m_heldCascadeLoaded)
    {
        return;
    }
    CBiquadFilterModule* const filters[3] = {&m_peak, &m_lowShelf, &m_highShelf};
    m_cascade.Clear();
    for (CBiquadFilterModule* filter : filters)
    {
        m_cascadeSections[m_cascade.GetCount()] = &filter->GetSection();
        m_cascade.Add(filter->GetSection());
    }
    m_heldCascadeLoaded = true;
}

void CThreeBandEQModule::KeepHeldStates()
{
    // Known finite, the states stay with the cascade until something else reads them.
    if (m_cascade.StatesKnownFinite())
    {
        m_statesHeld = true;
        return;
    }
    // Cleared before storing, so that a restart triggered by the store does not write the same
    // states a second time through SettleHeldStates.
    m_statesHeld = false;
    StoreHeldStates();
}

// Brings the sections up to date but leaves the cascade marked as loaded, so a following held
// block can go on with it. Does nothing when no states are held.
void CThreeBandEQModule::SettleHeldStates()
{
    if (m_statesHeld)
    {
        m_statesHeld = false;
        m_cascade.StoreAll(m_cascadeSections);
    }
}

// Goes a step further than settling: the next held block must reload the cascade. Needed wherever
// the filters are about to run on their own or change.
void CThreeBandEQModule::ReleaseHeldCascade()
{
    SettleHeldStates();
    m_heldCascadeLoaded = false;
}

void CThreeBandEQModule::StoreHeldStates()
{
    // The store answers for every state at once; the filters are looked at one by one only after a NaN.
    if (!m_cascade.StoreAll(m_cascadeSections))
    {
        RestartNonFiniteFilters();
    }
}

namespace
{
/** Unit-stride data of channel `index`, or null. */
const float* HeldChannelData(const IAudioChannelArray& list, int32_t index)
{
    const IAudioChannel& channel = list.GetChannel(index);
    // Any other stride yields null, which makes ProcessHeldPair decline the block.
    return channel.GetStride() == 1 ? channel.GetData() : nullptr;
}

float* HeldChannelData(IAudioChannelList& list, int32_t index)
{
    IAudioChannel& channel = list.GetChannel(index);
    return channel.GetStride() == 1 ? channel.GetData() : nullptr;
}

} // namespace

bool CThreeBandEQModule::ProcessHeldPair(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                         const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                         int32_t count, const IValueVectorList* sources)
{
    // Any source vector rules out this path, even one without steps, since its values would first
    // have to be applied. Returning false means nothing was touched, so the caller can still
    // process the block the ordinary way.
    if ((sources != nullptr && sources->GetCount() > 0) || inputs.GetCount() < 2 || outputs.GetCount() < 2)
    {
        return false;
    }
    return ProcessHeldPair(left, right, HeldChannelData(inputs, 0), HeldChannelData(inputs, 1),
                           HeldChannelData(outputs, 0), HeldChannelData(outputs, 1), count);
}

bool CThreeBandEQModule::ProcessHeldChannels(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                             const float* const* inputs, int32_t inputCount,
                                             float* const* outputs, int32_t outputCount, int32_t count)
{
    if (inputCount < 2 || outputCount < 2 ||
        !ProcessHeldPair(left, right, inputs[0], inputs[1], outputs[0], outputs[1], count))
    {
        return false;
    }
    // The counters are reset only once the block has been processed; a declined block leaves them
    // alone.
    left.ResetSilenceCounter();
    right.ResetSilenceCounter();
    return true;
}

bool CThreeBandEQModule::ProcessHeldPair(CThreeBandEQModule& left, CThreeBandEQModule& right, const float* x0,
                                         const float* x1, float* y0, float* y1, int32_t count)
{
    // In the gain branch below, the left output is written before the right input is read, so y0
    // must not overlap x1. An overlap of y1 with x0 does no harm there, because x0 has been used
    // by then. Both outputs are filtered together and must be apart as well.
    if (count <= 0 || x0 == nullptr || x1 == nullptr || y0 == nullptr || y1 == nullptr ||
        !BuffersApart(y0, y1, count) || !BuffersApart(y0, x1, count) ||
        CBiquadCascade::GetKernel() == CBiquadCascade::KernelReference)
    {
        return false;
    }
    // What both sides' Process and EndJointBlock do when nothing moves: the gain stage, then all three
    // filters in one cascade per side. At unity gain the cascades read the inputs themselves, where no
    // output overlaps another channel's input or its own other than in place.
    left.LoadHeldCascade();
    right.LoadHeldCascade();
    // At unity on both sides the gain pass would only copy, so the filters take their input
    // directly. If one side has a gain, both go through ApplyHeld.
    if (left.m_gain.IsHeldUnity() && right.m_gain.IsHeldUnity() && PairMayReadInputs(x0, x1, y0, y1, count))
    {
        CBiquadCascade::ProcessPairFrom(left.m_cascade, x0, y0, right.m_cascade, x1, y1, count);
    }
    else
    {
        left.m_gain.ApplyHeld(x0, y0, count);
        right.m_gain.ApplyHeld(x1, y1, count);
        CBiquadCascade::ProcessPair(left.m_cascade, y0, right.m_cascade, y1, count);
    }
    // The cascades stay loaded for the next held block.
    left.KeepHeldStates();
    right.KeepHeldStates();
    return true;
}

void CThreeBandEQModule::BeginJointBlock(CThreeBandEQModule& left, CThreeBandEQModule& right,
                                         const IAudioChannelList& inputs, const IAudioChannelList& outputs,
                                         int32_t count)
{
    // A deferred left side leaves its output unfinished while the right side runs, so the buffers
    // decide whether that is possible. Both sides get the same answer.
    const bool joint = CanDeferFirstOutput(inputs, outputs, count);
    left.m_cascadeDeferred = joint;
    right.m_cascadeDeferred = joint;
}

void CThreeBandEQModule::EndJointBlock(CThreeBandEQModule& left, CThreeBandEQModule& right)
{
    // Deferral lasts for one joint block only; left set, it would make a later Process on its own
    // return with unfiltered output.
    left.m_cascadeDeferred = false;
    right.m_cascadeDeferred = false;
    // The shared pass needs both sides waiting with equal lengths. If all of one side's filters
    // moved, it has nothing pending, and the other runs alone in the loop below.
    if (left.m_cascadePending && right.m_cascadePending && left.m_pendingCount == right.m_pendingCount)
    {
        CBiquadCascade::ProcessPair(left.m_cascade, left.m_pendingSamples, right.m_cascade,
                                    right.m_pendingSamples, left.m_pendingCount);
        // Both cascades' states go back to their sections; nothing is left to run.
        left.StoreCascade();
        right.StoreCascade();
    }
    for (CThreeBandEQModule* side : {&left, &right})
    {
        if (side->m_cascadePending)
        {
            // After a shared pass the cascade is empty and this returns at once, leaving just the
            // non-finite check and the pending flag to deal with.
            side->RunCascade(side->m_pendingSamples, side->m_pendingCount);
            side->RestartNonFiniteFilters();
            side->m_cascadePending = false;
        }
    }
}

void CThreeBandEQModule::RestartNonFiniteFilters()
{
    // A NaN or infinite sample would otherwise circulate in a filter for good;
    // its block is lost either way, the next one starts from rest.
    SettleHeldStates();
    CBiquadFilterModule* const filters[3] = {&m_peak, &m_lowShelf, &m_highShelf};
    for (CBiquadFilterModule* filter : filters)
    {
        const CBiquadSection& section = filter->GetSection();
        // One test covers four states: a NaN or infinity in any of them makes the sum non-finite,
        // and opposite infinities add up to NaN.
        if (!std::isfinite(section.GetX1() + section.GetX2() + section.GetY1() + section.GetY2()))
        {
            filter->ResetState();
            // The loaded cascade still has the states from before the reset, so the next held
            // block must load it again.
            m_heldCascadeLoaded = false;
        }
    }
}

void CThreeBandEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                 const IValueVectorList* sources)
{
    // Without an input the later stages would filter whatever the output held.
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1)
    {
        return;
    }
    // Deferral is allowed here but takes effect only between BeginJointBlock and EndJointBlock;
    // otherwise the output is complete on return.
    RunChain(inputs, outputs, count, sources, true);
}

void CThreeBandEQModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                             int32_t count, const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1)
    {
        return;
    }
    // Up to the size given to SetMaxBlockSize this stays within the reserved room.
    m_workBuffer.GetBuffer(0).Resize(count);
    // Deferral is off because AddChannels reads the work buffer straight away.
    RunChain(inputs, m_workBuffer, count, sources, false);
    AddChannels(m_workBuffer, outputs, count);
}

int32_t CThreeBandEQModule::GetTailSize() const
{
    // The filters run in series, so their rings add up; the gain stage keeps no state.
    const int32_t limit = RingLength::Longest(m_sampleRate);
    // Summed in 64 bits, so three long rings cannot overflow before the total is capped at the
    // limit.
    const int64_t total = static_cast<int64_t>(RingLength::Of(m_peak.GetSection().GetPoleRadius(), limit)) +
                          RingLength::Of(m_lowShelf.GetSection().GetPoleRadius(), limit) +
                          RingLength::Of(m_highShelf.GetSection().GetPoleRadius(), limit);
    return static_cast<int32_t>(std::min<int64_t>(total, limit));
}

void CThreeBandEQModule::SkipSamples(int32_t count)
{
    // The filters skip from the states in their sections, so held states have to be written there
    // first. The gain stage has no state to advance.
    ReleaseHeldCascade();
    m_lowShelf.SkipSamples(count);
    m_peak.SkipSamples(count);
    m_highShelf.SkipSamples(count);
}

void CThreeBandEQModule::UpdateCurves()
{
    // Without a parameter change since the last call there is nothing to recompute, which keeps
    // repeated calls cheap.
    if (!m_curvesDirty)
    {
        return;
    }
    m_curvesDirty = false;
    m_gain.UpdateCurves();
    m_lowShelf.UpdateCurves();
    m_peak.UpdateCurves();
    m_highShelf.UpdateCurves();

    bool gainChanged = false;
    IChangeFlag* gainFlag = m_gain.GetCurveChangeFlags().GetAt(0);
    if (gainFlag->IsSet())
    {
        // Stage flags are cleared as they are read, so the next call reacts only to new changes.
        gainFlag->Clear();
        gainChanged = true;
    }
    // Low, peak, high is the order of the curves, not of the signal chain, so that 2 + i below
    // hits curves 2, 3 and 4.
    CBiquadFilterModule* const filters[3] = {&m_lowShelf, &m_peak, &m_highShelf};
    bool phaseChanged = false;
    for (int32_t i = 0; i < 3; ++i)
    {
        IChangeFlag* decibels = filters[i]->GetCurveChangeFlags().GetAt(1);
        if (decibels->IsSet())
        {
            decibels->Clear();
            m_changeFlags.GetFlag(2 + i).Set();
            gainChanged = true;
        }
        IChangeFlag* phase = filters[i]->GetCurveChangeFlags().GetAt(2);
        if (phase->IsSet())
        {
            phase->Clear();
            phaseChanged = true;
        }
    }
    if (gainChanged)
    {
        // A change in any stage alters the total response, which is shown twice: as a factor in
        // curve 0 and in dB in curve 1.
        m_changeFlags.GetFlag(0).Set();
        m_changeFlags.GetFlag(1).Set();
    }
    if (phaseChanged)
    {
        m_changeFlags.GetFlag(5).Set();
    }
}
