/*
 * Sweeps a chain of first-order all-pass sections with a table-driven LFO, feeds the chain's
 * output back to its input one sample later, and mixes the result with the dry signal. Parameter
 * values enter m_rows through StoreRow, and Derive turns row 0 into the gains, feedback, stage
 * split and LFO step that Run reads per sample. Process and ProcessAccumulating differ only in
 * whether Run overwrites or adds to the output. LFO position, section states and feedback memory
 * carry over between blocks, so an instance belongs to one stream. SetParameters has no effect
 * until a sample rate is set.
 */
#include "products/older/CPhaserModule.h"

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/RingLength.h"
#include "products/older/detail/COlderGainTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Works as a wrap only while kTableSize is a power of two: 4096 & 4095 is 0, and -1 & 4095 is
// 4095.
constexpr int32_t kMask = CPhaserModule::kTableSize - 1;
/** The chain output is held within this (+18 dBFS), so a runaway loop stays finite and audible-sized. */
constexpr float kChainLimit = 8.0f;
/**
 * The loop gain at a feedback of ±100 %: a loop of all-pass sections at
 * unity gain is only marginally stable and its resonances grow without
 * bound; at this gain a -20 dBFS input stays below 0 dBFS with full dry and
 * wet at any stage count, depth and rate.
 */
constexpr float kFullFeedbackGain = 0.8f;
/** Beyond this an LFO position is brought back into one cycle before it becomes an index. */
constexpr double kLargestDirectPosition = 1073741824.0;

/** Zero, denormals included, as exact zero. */
inline float PhaserFlushTiny(float value)
{
    // A float whose exponent bits are all zero is zero or denormal. Replacing it keeps decaying
    // section states from lingering in the denormal range, where arithmetic can be very slow.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : value;
}

inline float Finite(float value, float fallback = 0.0f)
{
    return std::isfinite(value) ? value : fallback;
}

struct SPresetRow
{
    const char* name;
    float values[CPhaserModule::InputCount];
};

// Values follow the order of EInput and are in the parameters' own units, so percentages are still
// unscaled here.
const SPresetRow kPresetRows[] = {
    {"Crunch", {-3, 28, -84, -47, 28, 82, 0.1f, 0, 0}},
    {"Vibe", {-3, 50, 67, 39, 32, 30, 5, 0, 0}},
    {"Mod", {-3, 100, -60, 50, 8, 83, 8, 1, 0}},
    {"Treble", {-3, 0, 80, -80, 5, 79, 0.24f, 0, 0}},
    {"Voice", {-3, 57, -43, -27, 22, 18, 10, 0, 0}},
    {"Deep Phase", {-3, 96, -100, -84, 23, 72, 0.48f, 1, 0}},
    {"Bath", {-3, 0, -60, 80, 20, 74, 0.1f, 0, 0}},
    {"No Effect", {0, 100, 0, 0, 0, 0, 0, 0, 0}},
    {"Random", {0, 1, 1, 1, 1, 1, 1, 1, 0}},
};

/** The wavetables, built once per process. */
struct SPhaserTables
{
    SPhaserTables()
    {
        constexpr int32_t quarter = CPhaserModule::kTableSize / 4;
        for (int32_t i = 0; i < CPhaserModule::kTableSize; ++i)
        {
            sine[i] = static_cast<float>(std::sin(2.0 * M_PI * i / CPhaserModule::kTableSize));
        }
        // With a quarter of 1024 entries, the triangle climbs from 0 at index 0 to 1 at 1024,
        // falls through 0 at 2048 to -1 at 3072, then climbs back towards 0. It thus starts in
        // phase with the sine.
        for (int32_t i = 0; i < quarter; ++i)
        {
            triangle[i] = static_cast<float>(i) / quarter;
        }
        for (int32_t k = 0; k < 2 * quarter; ++k)
        {
            triangle[quarter + k] = 1.0f - static_cast<float>(k) / quarter;
        }
        for (int32_t k = 0; k < quarter; ++k)
        {
            triangle[3 * quarter + k] = static_cast<float>(k) / quarter - 1.0f;
        }
    }
    float sine[CPhaserModule::kTableSize];
    float triangle[CPhaserModule::kTableSize];
};

// The static is built on the first call. The constructor makes that call, so the sine loop does
// not run inside the first audio block.
const SPhaserTables& Tables()
{
    static const SPhaserTables s_tables;
    return s_tables;
}
} // namespace

CPhaserModule::CPhaserModule()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    COlderGainTable::Prepare();
    Tables();
}

const float* CPhaserModule::TableData(ETable table)
{
    return table == Triangle ? Tables().triangle : Tables().sine;
}

const IModuleInfo& CPhaserModule::GetDescription() const
{
    static const CModuleInfo s_info("Phaser", "2.0", "Torvane Audio", "Analog Phaser Effect");
    return s_info;
}

const IParamInfoList& CPhaserModule::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[InputCount] = {
        CParamInfo("Gain", ParamTypeReal, -20.0f, 20.0f, 0.0f, "dB", ""),
        CParamInfo("Dry", ParamTypeReal, 0.0f, 100.0f, 100.0f, "%", ""),
        CParamInfo("Wet", ParamTypeReal, -100.0f, 100.0f, 0.0f, "%", ""),
        CParamInfo("Feedback", ParamTypeReal, -100.0f, 100.0f, 0.0f, "%", ""),
        CParamInfo("Stages", ParamTypeReal, 0.0f, 32.0f, 4.0f, "", "Number of phasing stages"),
        CParamInfo("Depth", ParamTypeReal, 0.0f, 100.0f, 70.0f, "%", ""),
        CParamInfo("Rate", ParamTypeReal, 0.0f, 20.0f, 0.4f, "Hz", ""),
        CParamInfo("Shape", ParamTypeInteger, 0.0f, 1.0f, 0.0f, "", "0: Sine, 1:Triangle"),
        CParamInfo("Phase", ParamTypeReal, 0.0f, 100.0f, 0.0f, "%", ""),
    };
    static const CParamInfoPtrList s_list(InputCount, s_parameters);
    return s_list;
}

const IPresetList& CPhaserModule::GetPresets() const
{
    static const CPresetList s_list = []
    {
        std::vector<CPreset> presets;
        for (const SPresetRow& row : kPresetRows)
        {
            // The row is recognised by its name, so renaming "Random" would also drop its non-null
            // tag.
            const void* tag =
                std::strcmp(row.name, "Random") == 0 ? reinterpret_cast<const void*>(1) : nullptr;
            presets.emplace_back(tag, CValueVector(InputCount, row.values), row.name, "");
        }
        return CPresetList(static_cast<int32_t>(presets.size()), presets.data());
    }();
    return s_list;
}

const IPinsInfo& CPhaserModule::GetPins() const
{
    return GetMonoPins();
}

// Reads InputCount values without checking, so callers test the vector's length first. Scaling by
// 0.01 is linear and therefore suits per-sample increments in rows 1 and 2 as well as the values
// in row 0: a feedback of -47 becomes -0.47.
void CPhaserModule::StoreRow(int32_t row, const IConstValueArray& values)
{
    float* target = m_rows[row];
    for (int32_t i = 0; i < InputCount; ++i)
    {
        target[i] = values.GetValue(i);
    }
    target[InputDry] *= 0.01f;
    target[InputWet] *= 0.01f;
    target[InputFeedback] *= 0.01f;
    target[InputDepth] *= 0.01f;
    target[InputPhase] *= 0.01f;
}

void CPhaserModule::Derive()
{
    const float* row = m_rows[0];
    const float gain = COlderGainTable::FromdB(row[InputGain]);
    m_dryGain = Finite(gain * row[InputDry]);
    m_wetGain = Finite(gain * row[InputWet]);
    m_feedback = std::clamp(Finite(row[InputFeedback]), -1.0f, 1.0f);
    // Only the exact end points are reduced: 100 % gives 1.0 and then 0.8, while 99 % stays at
    // 0.99. Larger values were already clamped to 1 and take the same path.
    if (std::fabs(m_feedback) == 1.0f)
    {
        m_feedback *= kFullFeedbackGain;
    }
    m_depth = std::clamp(Finite(row[InputDepth]), 0.0f, 1.0f);
    const float stages = std::clamp(Finite(row[InputStages]), 0.0f, static_cast<float>(kMaxStages));
    const auto whole = static_cast<int32_t>(stages);
    // A setting of 4.5 gives four whole sections and a fraction of 0.5. At 32 the fraction must be
    // zero, because Run would otherwise use a section at index 32, past the end of the state
    // arrays.
    if (whole > kMaxStages - 1)
    {
        m_stageCount = kMaxStages;
        m_stageFraction = 0.0f;
    }
    else
    {
        m_stageCount = whole;
        m_stageFraction = stages - static_cast<float>(whole);
    }
    // Shape is compared exactly, so a value ramping between 0 and 1 selects the sine until it
    // equals 1.
    m_table = row[InputShape] == 1.0f ? Triangle : Sine;
    if (m_sampleRate != 0.0)
    {
        // LFO positions are counted in table entries: 0.4 Hz at 48 kHz moves 0.4 x 4096 / 48000,
        // about 0.034 entries per sample. A phase of 25 % is an offset of 1024 entries.
        const double increment = static_cast<double>(row[InputRate]) * kTableSize / m_sampleRate;
        m_increment = std::isfinite(increment) ? increment : 0.0;
        m_phaseOffset = Finite(static_cast<float>(kTableSize) * row[InputPhase]);
    }
}

void CPhaserModule::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0 || values.GetCount() < InputCount)
    {
        return;
    }
    StoreRow(0, values);
    Derive();
}

// Clears all 32 sections, including those beyond the current stage count, so raising the count
// later does not bring back old states.
void CPhaserModule::ClearSections()
{
    std::fill(std::begin(m_inputStates), std::end(m_inputStates), 0.0f);
    std::fill(std::begin(m_outputStates), std::end(m_outputStates), 0.0f);
    m_feedbackMemory = 0.0f;
}

void CPhaserModule::ResetState()
{
    ClearSections();
    m_readPosition = 0.0;
}

void CPhaserModule::SkipSamples(int32_t count)
{
    ClearSections();
    const double position = m_readPosition + count * m_increment;
    // Subtracting whole cycles with floor lands in one cycle even for a negative position: 28000
    // becomes 28000 - 6 x 4096 = 3424.
    m_readPosition = position - kTableSize * std::floor(position / kTableSize);
    if (!std::isfinite(m_readPosition))
    {
        m_readPosition = 0.0;
    }
}

int32_t CPhaserModule::GetTailSize() const
{
    // A fractional section rings like a whole one whatever its share in the mix, so it counts
    // fully.
    const int32_t sections = m_stageCount + (m_stageFraction != 0.0f ? 1 : 0);
    const double feedback = std::fabs(static_cast<double>(m_feedback));
    if (sections == 0 && feedback == 0.0)
    {
        return 0;
    }
    const int32_t limit = RingLength::Longest(m_sampleRate);
    // The LFO moves every coefficient within +-depth: the slowest sections and the longest loop are the
    // bound, whatever the LFO's position.
    const double depth = m_depth;
    // At full depth a section's pole can reach the unit circle and the divisor 1 - depth below
    // becomes zero. The negated test would also catch NaN.
    if (!(depth < 1.0))
    {
        return limit;
    }
    // Without sections the loop is just the one-sample feedback memory, whose pole radius is the
    // feedback itself. Otherwise the slower of the sections' own poles and the loop's poles
    // decides.
    const double radius = sections == 0 ? feedback : std::max(depth, LoopRadius(feedback, depth, sections));
    // The chain's group delay, twice: the time its sections take to spread an impulse out.
    const double spread = 2.0 * sections * (1.0 + depth) / (1.0 - depth) + 1.0;
    const double tail = static_cast<double>(RingLength::Of(radius, limit)) + spread;
    return tail < static_cast<double>(limit) ? static_cast<int32_t>(tail) : limit;
}

double CPhaserModule::LoopRadius(double feedback, double depth, int32_t sections)
{
    if (feedback == 0.0)
    {
        return 0.0;
    }
    // A pole of the closed loop at radius R needs feedback x |A(z)|^sections / R = 1 somewhere on that
    // circle; each section's |A| there is at most (1 - depth R) / (R - depth). That bound falls as R grows,
    // so its root is the largest radius any pole can have.
    double low = depth;
    // For a feedback below 1 the root lies between depth and 1, since the excess is unbounded near
    // depth and equals log(feedback) at 1. One section at depth 0 with feedback 0.25 is a
    // two-sample loop and gives 0.5.
    double high = 1.0;
    for (int32_t i = 0; i < 64; ++i)
    {
        const double r = 0.5 * (low + high);
        // Logarithms turn the power into a product, so many sections with a large per-section gain
        // cannot overflow.
        const double excess =
            std::log(feedback) + sections * std::log((1.0 - depth * r) / (r - depth)) - std::log(r);
        (excess > 0.0 ? low : high) = r;
    }
    // The upper end of the bracket is returned, so the remaining bisection error leans towards a
    // longer tail.
    return high;
}

template <bool Accumulate>
void CPhaserModule::Run(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                        const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1)
    {
        return;
    }
    int32_t rows = 0;
    if (sources != nullptr)
    {
        // Row 0 holds the values at the block's start, row 1 their change per sample and row 2 the
        // change of that change. A null or short vector leaves its row as it stands.
        rows = std::min(sources->GetCount(), 3);
        for (int32_t i = 0; i < rows; ++i)
        {
            const IConstValueArray* vector = sources->GetAt(i);
            if (vector != nullptr && vector->GetCount() >= InputCount)
            {
                StoreRow(i, *vector);
            }
        }
        if (rows > 0)
        {
            Derive();
        }
    }

    const IAudioChannel& in = inputs.GetChannel(0);
    IAudioChannel& out = outputs.GetChannel(0);
    const float* source = in.GetData();
    float* target = out.GetData();
    const int32_t inStride = in.GetStride();
    const int32_t outStride = out.GetStride();
    const float* table = TableData(m_table);
    for (int32_t n = 0; n < count; ++n)
    {
        const float x = source[n * inStride];
        // The position is read before it advances and is wrapped only after the block; the table
        // mask handles the overrun meanwhile.
        double t = m_readPosition + m_phaseOffset;
        m_readPosition += m_increment;
        // Keeps the cast to int32_t and the u + 1 below in range. NaN fails the comparison too and
        // is replaced by 0.
        if (!(std::fabs(t) < kLargestDirectPosition))
        {
            t = std::isfinite(t) ? t - kTableSize * std::floor(t / kTableSize) : 0.0;
        }
        const auto u = static_cast<int32_t>(t);
        const float v = table[u & kMask];
        const float w = table[(u + 1) & kMask];
        // Linear interpolation between neighbouring entries: on the triangle, t = 512.5 gives
        // about 0.5005, and a depth of 0.7 makes that a coefficient of about 0.35.
        const float a =
            std::clamp((v + (w - v) * static_cast<float>(t - static_cast<double>(u))) * m_depth, -1.0f, 1.0f);

        float b = PhaserFlushTiny(x + m_feedback * m_feedbackMemory);
        for (int32_t j = 0; j < m_stageCount; ++j)
        {
            // Each section computes y = a (previous y - input) + previous input, which has unity
            // gain at all frequencies and shifts only phase. With a = 0.5 an impulse of 1 comes
            // out as -0.5, 0.75, 0.375 and so on; with a = 0 the section is a one-sample delay.
            const float y = PhaserFlushTiny(a * (m_outputStates[j] - b) + m_inputStates[j]);
            m_outputStates[j] = y;
            m_inputStates[j] = b;
            b = y;
        }
        if (m_stageFraction != 0.0f)
        {
            const int32_t s = m_stageCount;
            const float y = PhaserFlushTiny(a * (m_outputStates[s] - b) + m_inputStates[s]);
            m_outputStates[s] = y;
            m_inputStates[s] = b;
            // Crossfades from the whole sections' output to the extra section's, so a stage count
            // of 4.5 lies halfway between four and five.
            b = b + (y - b) * m_stageFraction;
        }
        // NaN fails both comparisons and becomes 0.
        b = b > -kChainLimit ? (b < kChainLimit ? b : kChainLimit)
                             : (b <= -kChainLimit ? -kChainLimit : 0.0f);
        // The limited value is stored, so the next sample's feedback is bounded as well. The dry
        // part added below is not limited.
        m_feedbackMemory = b;
        const float y = m_wetGain * b + m_dryGain * x;
        if (Accumulate)
        {
            target[n * outStride] += y;
        }
        else
        {
            target[n * outStride] = y;
        }
        if (rows > 1)
        {
            // Higher rows feed lower ones, so the order matters: rows of 1, 2 and 1 become 4, 3
            // and 1 after one sample, and 8, 4 and 1 after two.
            for (int32_t i = rows - 2; i >= 0; --i)
            {
                for (int32_t k = 0; k < InputCount; ++k)
                {
                    m_rows[i][k] += m_rows[i + 1][k];
                }
            }
            // Every coefficient may have moved with the ramp, and the shape may have switched
            // tables, so the table pointer is fetched again.
            Derive();
            table = TableData(m_table);
        }
    }
    // Wrapping once per block keeps the position small, so its fractional part does not lose
    // precision over a long run.
    m_readPosition -= kTableSize * std::floor(m_readPosition / kTableSize);
    if (!std::isfinite(m_readPosition))
    {
        m_readPosition = 0.0;
    }
    for (int32_t j = 0; j < kMaxStages; ++j)
    {
        // Each output depends on the section's previous one, so a NaN would otherwise persist
        // through all later blocks. Adding the two states tests both at once.
        if (!std::isfinite(m_outputStates[j] + m_inputStates[j]))
        {
            ClearSections();
            break;
        }
    }
}

void CPhaserModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                            const IValueVectorList* sources)
{
    Run<false>(inputs, outputs, count, sources);
}

void CPhaserModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                        int32_t count, const IValueVectorList* sources)
{
    Run<true>(inputs, outputs, count, sources);
}
