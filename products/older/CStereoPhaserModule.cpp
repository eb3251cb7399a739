/*
 * Drives two mono phasers from one set of inputs by giving each side its own phase. "Stereo" is
 * multiplied by a negative factor for the left and a positive one for the right on both ways in:
 * SetParameters wraps the values in CSideValues, and the processing calls rewrite their sources
 * through SideSources. The rewritten sources live in the single buffer m_work, so one side must
 * finish processing before the other side's sources are built.
 */
#include "products/older/CStereoPhaserModule.h"

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kInputs = CPhaserModule::InputCount;
// The phaser's phase input, whose place "Stereo" takes. It has to be the last input: the parameter
// list is built from the inputs before it plus one, and is then read as kInputs entries.
constexpr int32_t kStereo = CPhaserModule::InputPhase;
constexpr int32_t kMaxSources = 3;
// From "Stereo" in percent to a phase in percent of a cycle: 100 gives -25 and +25, half a cycle
// apart, and 60 gives -15 and +15.
constexpr float kLeftFactor = -0.25f;
constexpr float kRightFactor = 0.25f;

/** One side's values on the stack: the pair's values with "Stereo" turned into that side's phase. */
class CSideValues : public IConstValueArray
{
public:
    // Keeps a reference and copies nothing, so the object must not outlive the values it wraps;
    // SetParameters uses it only as a temporary within one call.
    CSideValues(const IConstValueArray& values, float factor) : m_values(values), m_factor(factor) {}
    int32_t GetCount() const override { return m_values.GetCount(); }
    float GetValue(int32_t index) const override
    {
        const float value = m_values.GetValue(index);
        return index == kStereo ? m_factor * value : value;
    }

private:
    const IConstValueArray& m_values;
    float m_factor;
};

struct SPresetRow
{
    const char* name;
    float values[kInputs];
};

// Values stand in the order of the inputs, with "Stereo" last and not yet scaled: the 90 of "Mod"
// becomes -22.5 on the left and 22.5 on the right.
const SPresetRow kPresetRows[] = {
    {"Crunch", {-3, 28, -84, -47, 28, 82, 0.1f, 0, 100}},
    {"Vibe", {-3, 50, 67, 39, 32, 30, 5, 0, 80}},
    {"Mod", {-3, 100, -60, 50, 8, 83, 8, 1, 90}},
    {"Treble", {-3, 0, 80, -80, 5, 79, 0.24f, 0, 20}},
    {"Voice", {-3, 57, -43, -27, 22, 18, 10, 0, 50}},
    {"Deep Phase", {-3, 96, -100, -84, 23, 72, 0.48f, 1, 100}},
    {"Bath", {-3, 0, -60, 80, 20, 74, 0.1f, 0, 80}},
    {"No Effect", {0, 100, 0, 0, 0, 0, 0, 0, 0}},
    {"Random", {0, 1, 1, 1, 1, 1, 1, 1, 1}},
};
} // namespace

CStereoPhaserModule::CStereoPhaserModule()
{
    SetChannelViews(WholeListsLeft);
    m_stereoInputs.Assign(GetParameterDescriptions());
    // Sized once to the most that SideSources asks for, kMaxSources vectors of kInputs values, and
    // then emptied until the first call with sources.
    m_work.Resize(kMaxSources);
    m_work.ResizeAll(kInputs);
    m_work.Resize(0);
}

// The work vectors are scratch that each processing call with sources fills anew, so the copy
// sizes its own instead of taking over their contents.
CStereoPhaserModule::CStereoPhaserModule(const CStereoPhaserModule& other)
    : TStereoPairModule<CPhaserModule>(other), m_stereoInputs(other.m_stereoInputs)
{
    m_work.Resize(kMaxSources);
    m_work.ResizeAll(kInputs);
    m_work.Resize(0);
}

const IModuleInfo& CStereoPhaserModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Phaser", "1", "Torvane Audio", "Classic Stereo Phaser Effect");
    return s_info;
}

const IParamInfoList& CStereoPhaserModule::GetParameterDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        const IParamInfoList& mono = CPhaserModule::GetParameterDescriptions();
        std::vector<CParamInfo> parameters;
        // The inputs before the phase are copied from the mono phaser, so their ranges and
        // defaults follow it; only the last one is described here.
        for (int32_t i = 0; i < kStereo; ++i)
        {
            parameters.emplace_back(*mono.GetAt(i));
        }
        parameters.emplace_back("Stereo", ParamTypeReal, 0.0f, 100.0f, 100.0f, "%",
                                "Stereo effect proportion");
        return CParamInfoPtrList(kInputs, parameters.data());
    }();
    return s_list;
}

const IPresetList& CStereoPhaserModule::GetPresets() const
{
    static const CPresetList s_list = []
    {
        std::vector<CPreset> presets;
        for (const SPresetRow& row : kPresetRows)
        {
            // "Random" is the only preset with a tag that is not null. The tag is a mere marker
            // value, not an address to read from, and it hangs on the name: renaming the row loses
            // it.
            const void* tag =
                std::strcmp(row.name, "Random") == 0 ? reinterpret_cast<const void*>(1) : nullptr;
            presets.emplace_back(tag, CValueVector(kInputs, row.values), row.name, "");
        }
        return CPresetList(static_cast<int32_t>(presets.size()), presets.data());
    }();
    return s_list;
}

void CStereoPhaserModule::Initialize(double sampleRate, const IConstValueArray* setupValues,
                                     bool applyInputDefaults)
{
    TStereoPairModule<CPhaserModule>::Initialize(sampleRate, setupValues, applyInputDefaults);
    if (applyInputDefaults)
    {
        // The base call gives each phaser its own defaults, which know nothing of "Stereo". The
        // pair's defaults therefore have to follow it; with "Stereo" at 100 they set the phases to
        // -25 and +25.
        CValueVector defaults(kInputs);
        for (int32_t i = 0; i < kInputs; ++i)
        {
            defaults.SetValue(i, m_stereoInputs.GetAt(i)->GetDefault());
        }
        SetParameters(defaults);
    }
}

void CStereoPhaserModule::SetParameters(const IConstValueArray& values)
{
    m_left.SetParameters(CSideValues(values, kLeftFactor));
    m_right.SetParameters(CSideValues(values, kRightFactor));
}

const IValueVectorList* CStereoPhaserModule::SideSources(const IValueVectorList* sources, float factor)
{
    if (sources == nullptr)
    {
        return nullptr;
    }
    // Sources beyond the third are dropped, which keeps the work set within the size prepared by
    // the constructors.
    const int32_t count = std::min(sources->GetCount(), kMaxSources);
    m_work.Resize(count);
    for (int32_t k = 0; k < count; ++k)
    {
        CFloatArray& vector = m_work.GetVector(k);
        const IConstValueArray* source = sources->GetAt(k);
        // A vector too short for the phaser is handed on as short, so the phaser leaves its row alone.
        const int32_t values = source != nullptr ? std::min(source->GetCount(), kInputs) : 0;
        // A missing source becomes an empty vector and keeps its place, so the later ones do not
        // move up to another index.
        vector.Resize(values);
        for (int32_t i = 0; i < values; ++i)
        {
            const float value = source->GetValue(i);
            // The factor applies to the last input in every vector. A slope has to be scaled like
            // its value, or the phase would ramp towards a point other than the one "Stereo" sets.
            vector[i] = i == kStereo ? factor * value : value;
        }
    }
    return &m_work;
}

void CStereoPhaserModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                  const IValueVectorList* sources)
{
    // Each call builds its side's sources in m_work just before using them. Building both first
    // would hand the left phaser the right side's phase.
    ProcessSide(m_left, 0, inputs, outputs, count, SideSources(sources, kLeftFactor));
    ProcessSide(m_right, 1, inputs, outputs, count, SideSources(sources, kRightFactor));
}

void CStereoPhaserModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                              int32_t count, const IValueVectorList* sources)
{
    ProcessSide(m_left, 0, inputs, outputs, count, SideSources(sources, kLeftFactor), Accumulating);
    ProcessSide(m_right, 1, inputs, outputs, count, SideSources(sources, kRightFactor), Accumulating);
}

bool CStereoPhaserModule::ProcessSilence(IAudioChannelList& outputs, int32_t count,
                                         const IValueVectorList* sources)
{
    // Both results are taken before they are combined: writing the calls directly into the ||
    // would skip the right phaser whenever the left returned true.
    const bool left = ProcessSilenceSide(m_left, 0, outputs, count, SideSources(sources, kLeftFactor));
    const bool right = ProcessSilenceSide(m_right, 1, outputs, count, SideSources(sources, kRightFactor));
    return left || right;
}

bool CStereoPhaserModule::ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                                     const IValueVectorList* sources)
{
    // As in ProcessSilence, both sides run before the results are combined, and the left is done
    // with m_work before the right refills it.
    const bool left =
        ProcessSilenceSide(m_left, 0, outputs, count, SideSources(sources, kLeftFactor), Accumulating);
    const bool right =
        ProcessSilenceSide(m_right, 1, outputs, count, SideSources(sources, kRightFactor), Accumulating);
    return left || right;
}
