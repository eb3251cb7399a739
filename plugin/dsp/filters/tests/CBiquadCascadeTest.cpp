#include "plugin/dsp/filters/CBiquadCascade.h"
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** A bell at `frequency` (fraction of the rate) with `gainDb`, Q 1.4, as c0..c4. */
void Bell(CBiquadSection& section, double frequency, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * M_PI * frequency;
    const double alpha = std::sin(w) / (2.0 * 1.4);
    const double a0 = 1.0 + alpha / a;
    section.SetCoefficients((1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0,
                            2.0 * std::cos(w) / a0, -(1.0 - alpha / a) / a0);
}

/**
 * Noise just below the smallest normal float from rest, so sections' results
 * lie between the float and the double flush bounds, then silence in which
 * their states decay through that range (the faster ones to the double
 * bound); then noise with stretches near the float flush bound, +0 and signed
 * zeros, and a decay into silence.
 */
std::vector<float> TestSignal(int32_t frames)
{
    constexpr int32_t kFromRest = 2000;
    std::vector<float> signal(static_cast<size_t>(frames));
    uint32_t seed = 99u;
    for (int32_t i = 0; i < frames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        if (i < kFromRest)
        {
            signal[static_cast<size_t>(i)] = i < 700 ? white * 1.2e-38f : 0.0f;
            continue;
        }
        const int32_t part = ((i - kFromRest) / 700) % 4;
        const float scale = part == 0 ? 1.0f : part == 1 ? 1.2e-38f : part == 2 ? 0.0f : 1e-3f;
        // Exact +0 for most of the silent stretch (the state comes to rest), then signed zeros.
        signal[static_cast<size_t>(i)] = part == 2 && (i - kFromRest) % 700 < 600 ? 0.0f : white * scale;
    }
    return signal;
}

/** Both flush rules, each with the most sections a cascade of it holds. */
const struct
{
    CBiquadSection::EFlushRule rule;
    int32_t sections;
    const char* name;
} kRules[] = {
    {CBiquadSection::FlushWithOutput, CBiquadCascade::kMaxSections, "flush with output"},
    {CBiquadSection::FlushBelowDoubleMinimum, CBiquadCascade::kMaxOlderRuleSections,
     "flush below the double minimum"},
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/** body() with each kernel this processor runs forced in turn; the choice is restored after. */
void ForEachSupportedKernel(const std::function<void()>& body)
{
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
    {
        const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
        if (!CBiquadCascade::IsSupported(kind))
        {
            continue;
        }
        SCOPED_TRACE(CBiquadCascade::KernelName(kind));
        CBiquadCascade::SetKernel(kind);
        body();
    }
    CBiquadCascade::SetKernel(saved);
}
} // namespace

// Every kernel against the sections run one after another, for every flush
// rule and section count and for block sizes around the pipeline's length:
// outputs and kept states bit for bit, block after block.
TEST(BiquadCascadeTest, EveryKernelMatchesTheSectionsRunInTurn)
{
    const std::vector<float> signal = TestSignal(8000);
    const int32_t blocks[] = {1, 2, 3, 5, 7, 8, 15, 16, 17, 32, 100, 512};
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
    {
        const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
        if (!CBiquadCascade::IsSupported(kind))
        {
            continue;
        }
        for (const auto& rule : kRules)
            for (int32_t count = 1; count <= rule.sections; ++count)
            {
                SCOPED_TRACE(std::string(CBiquadCascade::KernelName(kind)) + ", " + rule.name +
                             ", sections " + std::to_string(count));
                std::vector<CBiquadSection> reference(static_cast<size_t>(count));
                std::vector<CBiquadSection> tested(static_cast<size_t>(count));
                for (int32_t j = 0; j < count; ++j)
                {
                    Bell(reference[j], 0.002 + 0.03 * j, j % 2 == 0 ? 9.0 : -7.0);
                    Bell(tested[j], 0.002 + 0.03 * j, j % 2 == 0 ? 9.0 : -7.0);
                    reference[j].SetFlushRule(rule.rule);
                    tested[j].SetFlushRule(rule.rule);
                }
                std::vector<float> expected = signal;
                std::vector<float> actual = signal;
                int32_t position = 0;
                for (int32_t b = 0; position < static_cast<int32_t>(signal.size()); ++b)
                {
                    const int32_t block =
                        std::min<int32_t>(blocks[b % 12], static_cast<int32_t>(signal.size()) - position);
                    for (CBiquadSection& section : reference)
                    {
                        for (int32_t i = 0; i < block; ++i)
                        {
                            expected[position + i] = section.Process(expected[position + i]);
                        }
                    }
                    CBiquadCascade cascade;
                    for (const CBiquadSection& section : tested)
                    {
                        ASSERT_TRUE(cascade.Add(section));
                    }
                    CBiquadCascade::SetKernel(kind);
                    cascade.Process(actual.data() + position, block);
                    for (int32_t j = 0; j < count; ++j)
                    {
                        cascade.Store(j, tested[j]);
                        // Block by block: a state that differs only by a denormal leaves no trace later.
                        ASSERT_TRUE(SameBits(reference[j].GetX1(), tested[j].GetX1()))
                            << j << " at " << position;
                        ASSERT_TRUE(SameBits(reference[j].GetY1(), tested[j].GetY1()))
                            << j << " at " << position;
                    }
                    position += block;
                }
                CBiquadCascade::SetKernel(saved);
                ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)));
                for (int32_t j = 0; j < count; ++j)
                {
                    EXPECT_TRUE(SameBits(reference[j].GetX1(), tested[j].GetX1()));
                    EXPECT_TRUE(SameBits(reference[j].GetX2(), tested[j].GetX2()));
                    EXPECT_TRUE(SameBits(reference[j].GetY1(), tested[j].GetY1()));
                    EXPECT_TRUE(SameBits(reference[j].GetY2(), tested[j].GetY2()));
                }
            }
    }
}

/** Runs one block of both channels through their sections in one pass, states in and out through `sections`.
 */
typedef std::function<void(std::vector<CBiquadSection> (&sections)[2], float* first, float* second,
                           int32_t count)>
    PairRunner;

/**
 * Two channels in one pass against each channel's sections run in turn: both
 * flush rules, every pair of section counts, independent signals (their
 * silent stretches and an infinite sample at different times), blocks around
 * the pipeline's length.
 */
void ExpectPairMatchesSectionsRunInTurn(const PairRunner& run)
{
    const std::vector<float> first = TestSignal(5000);
    std::vector<float> second(first.size());
    for (size_t i = 0; i < second.size(); ++i)
    {
        second[i] = -0.7f * first[(i + 1234) % first.size()];
    }
    // The state goes non-finite until the block's end, as the sections' own run does.
    second[4100] = INFINITY;
    const int32_t blocks[] = {1, 3, 64, 17, 65, 100, 512, 2, 31, 16, 8};
    const int32_t blockCount = static_cast<int32_t>(sizeof blocks / sizeof blocks[0]);
    for (const auto& rule : kRules)
        for (int32_t countA = 1; countA <= rule.sections; ++countA)
        {
            for (int32_t countB = 1; countB <= rule.sections; ++countB)
            {
                SCOPED_TRACE(std::string(rule.name) + ", sections " + std::to_string(countA) + " and " +
                             std::to_string(countB));
                std::vector<CBiquadSection> reference[2], tested[2];
                const int32_t counts[2] = {countA, countB};
                for (int32_t c = 0; c < 2; ++c)
                {
                    for (int32_t j = 0; j < counts[c]; ++j)
                    {
                        CBiquadSection section;
                        Bell(section, 0.003 + 0.029 * j + 0.01 * c, (j + c) % 2 == 0 ? 9.0 : -7.0);
                        section.SetFlushRule(rule.rule);
                        reference[c].push_back(section);
                        tested[c].push_back(section);
                    }
                }
                std::vector<float> expected[2] = {first, second};
                std::vector<float> actual[2] = {first, second};
                int32_t position = 0;
                for (int32_t b = 0; position < static_cast<int32_t>(first.size()); ++b)
                {
                    const int32_t block = std::min<int32_t>(blocks[b % blockCount],
                                                            static_cast<int32_t>(first.size()) - position);
                    for (int32_t c = 0; c < 2; ++c)
                    {
                        for (CBiquadSection& section : reference[c])
                        {
                            for (int32_t i = 0; i < block; ++i)
                            {
                                expected[c][position + i] = section.Process(expected[c][position + i]);
                            }
                            section.RecoverNonFinite();
                        }
                    }
                    run(tested, actual[0].data() + position, actual[1].data() + position, block);
                    for (int32_t c = 0; c < 2; ++c)
                    {
                        for (size_t j = 0; j < tested[c].size(); ++j)
                        {
                            tested[c][j].RecoverNonFinite();
                            // Block by block: a state that differs only by a denormal leaves no trace later.
                            ASSERT_TRUE(SameBits(reference[c][j].GetX1(), tested[c][j].GetX1()))
                                << "channel " << c << ", section " << j << ", at " << position;
                            ASSERT_TRUE(SameBits(reference[c][j].GetY1(), tested[c][j].GetY1()))
                                << "channel " << c << ", section " << j << ", at " << position;
                        }
                    }
                    position += block;
                }
                for (int32_t c = 0; c < 2; ++c)
                {
                    ASSERT_EQ(0,
                              std::memcmp(expected[c].data(), actual[c].data(), first.size() * sizeof(float)))
                        << "channel " << c;
                    for (int32_t j = 0; j < counts[c]; ++j)
                    {
                        ASSERT_TRUE(SameBits(reference[c][j].GetX1(), tested[c][j].GetX1()));
                        ASSERT_TRUE(SameBits(reference[c][j].GetX2(), tested[c][j].GetX2()));
                        ASSERT_TRUE(SameBits(reference[c][j].GetY1(), tested[c][j].GetY1()));
                        ASSERT_TRUE(SameBits(reference[c][j].GetY2(), tested[c][j].GetY2()));
                    }
                }
            }
        }
}

TEST(BiquadCascadeTest, PairMatchesEachChannelsSectionsRunInTurn)
{
    ForEachSupportedKernel(
        []
        {
            ExpectPairMatchesSectionsRunInTurn(
                [](std::vector<CBiquadSection>(&sections)[2], float* first, float* second, int32_t count)
                {
                    CBiquadCascade cascades[2];
                    for (int32_t c = 0; c < 2; ++c)
                    {
                        for (const CBiquadSection& section : sections[c])
                        {
                            cascades[c].Add(section);
                        }
                    }
                    CBiquadCascade::ProcessPair(cascades[0], first, cascades[1], second, count);
                    for (int32_t c = 0; c < 2; ++c)
                    {
                        for (size_t j = 0; j < sections[c].size(); ++j)
                        {
                            cascades[c].Store(static_cast<int32_t>(j), sections[c][j]);
                        }
                    }
                });
        });
}

// The widest kernel's lane layout (four sections of each channel per vector)
// from portable vector code, so that it runs on processors without AVX-512.
TEST(BiquadCascadeTest, EightLaneLayoutMatchesEachChannelsSectionsRunInTurn)
{
    ExpectPairMatchesSectionsRunInTurn(
        [](std::vector<CBiquadSection>(&sections)[2], float* first, float* second, int32_t count)
        {
            CBiquadCascade::SLanes lanes[2] = {};
            for (int32_t c = 0; c < 2; ++c)
            {
                for (size_t j = 0; j < sections[c].size(); ++j)
                {
                    double coefficients[5];
                    sections[c][j].GetCoefficients(coefficients);
                    for (int32_t k = 0; k < 5; ++k)
                    {
                        lanes[c].c[k][j] = coefficients[k];
                    }
                    lanes[c].s[0][j] = sections[c][j].GetX1();
                    lanes[c].s[1][j] = sections[c][j].GetX2();
                    lanes[c].s[2][j] = sections[c][j].GetY1();
                    lanes[c].s[3][j] = sections[c][j].GetY2();
                }
            }
            BiquadCascadePairPortable8(lanes[0], static_cast<int32_t>(sections[0].size()), first, lanes[1],
                                       static_cast<int32_t>(sections[1].size()), second, count,
                                       sections[0][0].GetFlushRule());
            for (int32_t c = 0; c < 2; ++c)
            {
                for (size_t j = 0; j < sections[c].size(); ++j)
                {
                    sections[c][j].SetState(lanes[c].s[0][j], lanes[c].s[1][j], lanes[c].s[2][j],
                                            lanes[c].s[3][j]);
                }
            }
        });
}

// The product keeps its cascades and refills them every block, with as many
// sections as stages are active: a cascade that held more sections before
// must run its fewer ones exactly, alone and in the joint pass.
TEST(BiquadCascadeTest, ReusedCascadesFollowChangingSectionCounts)
{
    std::vector<float> signal[2] = {TestSignal(6000), TestSignal(6000)};
    for (float& x : signal[1])
    {
        x *= -0.5f;
    }
    signal[0][3900] = INFINITY;
    const int32_t counts[][2] = {{9, 16}, {3, 7}, {16, 1}, {1, 12}, {6, 6}};
    const int32_t blocks[] = {512, 40, 100, 64, 7};
    ForEachSupportedKernel(
        [&]
        {
            std::vector<CBiquadSection> reference[2], tested[2];
            for (int32_t c = 0; c < 2; ++c)
            {
                for (int32_t j = 0; j < CBiquadCascade::kMaxSections; ++j)
                {
                    CBiquadSection section;
                    Bell(section, 0.004 + 0.027 * j + 0.005 * c, (j + c) % 2 == 0 ? 8.0 : -6.0);
                    reference[c].push_back(section);
                    tested[c].push_back(section);
                }
            }
            std::vector<float> expected[2] = {signal[0], signal[1]};
            std::vector<float> actual[2] = {signal[0], signal[1]};
            CBiquadCascade cascades[2];
            int32_t position = 0;
            for (int32_t b = 0; position < static_cast<int32_t>(signal[0].size()); ++b)
            {
                const int32_t block =
                    std::min<int32_t>(blocks[b % 5], static_cast<int32_t>(signal[0].size()) - position);
                for (int32_t c = 0; c < 2; ++c)
                {
                    const int32_t count = counts[b % 5][c];
                    cascades[c].Clear();
                    for (int32_t j = 0; j < count; ++j)
                    {
                        for (int32_t i = 0; i < block; ++i)
                        {
                            expected[c][position + i] = reference[c][j].Process(expected[c][position + i]);
                        }
                        reference[c][j].RecoverNonFinite();
                        ASSERT_TRUE(cascades[c].Add(tested[c][j]));
                    }
                }
                CBiquadCascade::ProcessPair(cascades[0], actual[0].data() + position, cascades[1],
                                            actual[1].data() + position, block);
                for (int32_t c = 0; c < 2; ++c)
                {
                    for (int32_t j = 0; j < cascades[c].GetCount(); ++j)
                    {
                        cascades[c].Store(j, tested[c][j]);
                        tested[c][j].RecoverNonFinite();
                    }
                }
                position += block;
            }
            for (int32_t c = 0; c < 2; ++c)
            {
                ASSERT_EQ(0,
                          std::memcmp(expected[c].data(), actual[c].data(), signal[c].size() * sizeof(float)))
                    << "channel " << c;
                for (int32_t j = 0; j < CBiquadCascade::kMaxSections; ++j)
                {
                    ASSERT_TRUE(SameBits(reference[c][j].GetY1(), tested[c][j].GetY1())) << c << ", " << j;
                    ASSERT_TRUE(SameBits(reference[c][j].GetX1(), tested[c][j].GetX1())) << c << ", " << j;
                }
            }
        });
}

/** A peak follower without a hold, sample by sample: what a tap of the joint pass must end with. */
void FollowPeakOneByOne(CBiquadCascade::SPeakTap& tap, const float* x, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const float m = std::fabs(x[i]);
        float envelope = tap.envelope;
        if (m > envelope)
        {
            tap.holdCounter = 0;
            envelope = m + (envelope - m) * tap.attack;
        }
        else
        {
            envelope = m + (envelope - m) * tap.release;
        }
        tap.clip = tap.clip || m > 1.0f;
        uint32_t bits;
        std::memcpy(&bits, &envelope, sizeof bits);
        tap.envelope = (bits & 0x7f800000u) == 0 ? 0.0f : envelope;
    }
}

namespace
{
/** What changes before a block of the carried-pipeline test. */
enum class EBetween
{
    Nothing,
    Retune,
    ResetState,
    Alone,
    Swapped
};

const struct
{
    int32_t block;
    EBetween before;
} kCarriedSteps[] = {
    {64, EBetween::Nothing}, {64, EBetween::Nothing},  {512, EBetween::Nothing},   {64, EBetween::Retune},
    {64, EBetween::Nothing}, {100, EBetween::Nothing}, {64, EBetween::Nothing},    {66, EBetween::Nothing},
    {64, EBetween::Alone},   {64, EBetween::Nothing},  {64, EBetween::ResetState}, {64, EBetween::Nothing},
    {7, EBetween::Nothing},  {64, EBetween::Nothing},  {35, EBetween::Nothing},    {68, EBetween::Nothing},
    {64, EBetween::Nothing}, {64, EBetween::Swapped},  {64, EBetween::Nothing},    {64, EBetween::Nothing},
    {16, EBetween::Nothing}, {16, EBetween::Nothing},  {16, EBetween::Nothing},    {16, EBetween::Retune},
    {16, EBetween::Nothing}, {12, EBetween::Nothing},  {16, EBetween::Nothing},    {18, EBetween::Nothing},
    {16, EBetween::Nothing}, {8, EBetween::Nothing},   {8, EBetween::Nothing},     {24, EBetween::Nothing},
    {16, EBetween::Alone},   {16, EBetween::Nothing},  {16, EBetween::Swapped},    {16, EBetween::Nothing},
    {64, EBetween::Nothing}, {16, EBetween::Nothing},  {16, EBetween::ResetState}, {16, EBetween::Nothing}};

/** How a run of the carried-pipeline test feeds the joint pass: in place with two taps, or from sources. */
struct SCarriedRun
{
    bool fromSources;
    CBiquadCascade::SPeakTap taps[2];
};

/**
 * Two channels of `count` sections each run block by block twice: by the
 * sections themselves (the reference) and by cascades refilled from copies of
 * them every block, the way the product runs them.
 */
class CCarriedChannels
{
public:
    CCarriedChannels(const std::vector<float> (&signal)[2], CBiquadSection::EFlushRule rule, int32_t count,
                     const SCarriedRun& run)
        : m_signal(signal), m_count(count),
          m_fromSources(run.fromSources), m_taps{run.taps[0], run.taps[1]}, m_followed{run.taps[0],
                                                                                       run.taps[1]}
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            for (int32_t j = 0; j < count; ++j)
            {
                CBiquadSection section;
                Bell(section, 0.003 + 0.028 * j + 0.004 * c, (j + c) % 2 == 0 ? 7.0 : -8.0);
                section.SetFlushRule(rule);
                m_reference[c].push_back(section);
                m_tested[c].push_back(section);
            }
            m_expected[c] = signal[c];
            // Read from the sources, the results go to buffers that hold something else.
            m_actual[c] = signal[c];
        }
        if (m_fromSources)
        {
            m_actual[0].assign(signal[0].size(), 1234.5f);
            m_actual[1].assign(signal[1].size(), -6.0f);
        }
    }

    /** Block `b` of `block` samples at `position`, after what `before` changes, checked. */
    void RunBlock(EBetween before, int32_t b, int32_t position, int32_t block)
    {
        ChangeSections(before, b);
        ASSERT_NO_FATAL_FAILURE(RunReferenceAndRefill(position, block));
        if (before == EBetween::Alone)
        {
            RunAlone(position, block);
        }
        else if (m_fromSources)
        {
            RunPairFromSources(before == EBetween::Swapped ? 1 : 0, position, block);
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(RunTappedPair(before == EBetween::Swapped ? 1 : 0, position, block));
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            ASSERT_NO_FATAL_FAILURE(CheckChannel(c, position, block));
        }
    }

private:
    void ChangeSections(EBetween before, int32_t b)
    {
        const int32_t middle = m_count / 2;
        if (before == EBetween::Retune)
        {
            for (std::vector<CBiquadSection>* sections : {&m_reference[0], &m_tested[0]})
            {
                Bell((*sections)[middle], 0.011, 3.0 + 0.5 * b);
            }
        }
        else if (before == EBetween::ResetState)
        {
            m_reference[1][middle].ResetState();
            m_tested[1][middle].ResetState();
        }
    }

    void RunReferenceAndRefill(int32_t position, int32_t block)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            m_cascades[c].Clear();
            for (int32_t j = 0; j < m_count; ++j)
            {
                for (int32_t i = 0; i < block; ++i)
                {
                    m_expected[c][position + i] = m_reference[c][j].Process(m_expected[c][position + i]);
                }
                m_reference[c][j].RecoverNonFinite();
                ASSERT_TRUE(m_cascades[c].Add(m_tested[c][j]));
            }
        }
    }

    void RunAlone(int32_t position, int32_t block)
    {
        for (int32_t c = 0; m_fromSources && c < 2; ++c)
        {
            std::copy_n(m_signal[c].data() + position, block, m_actual[c].data() + position);
        }
        m_cascades[0].Process(m_actual[0].data() + position, block);
        m_cascades[1].Process(m_actual[1].data() + position, block);
    }

    /** The joint pass with channel `f` first: they change places in it for a Swapped block. */
    void RunPairFromSources(int32_t f, int32_t position, int32_t block)
    {
        CBiquadCascade::ProcessPairFrom(
            m_cascades[f], m_signal[f].data() + position, m_actual[f].data() + position, m_cascades[1 - f],
            m_signal[1 - f].data() + position, m_actual[1 - f].data() + position, block);
    }

    void RunTappedPair(int32_t f, int32_t position, int32_t block)
    {
        CBiquadCascade::ProcessPair(m_cascades[f], m_actual[f].data() + position, m_cascades[1 - f],
                                    m_actual[1 - f].data() + position, block, &m_taps[f], &m_taps[1 - f]);
        for (int32_t c = 0; c < 2; ++c)
        {
            FollowPeakOneByOne(m_followed[c], m_expected[c].data() + position, block);
            ASSERT_EQ(0, std::memcmp(&m_followed[c].envelope, &m_taps[c].envelope, sizeof(float)))
                << "tap " << c << ", block at " << position;
            ASSERT_EQ(m_followed[c].holdCounter, m_taps[c].holdCounter) << "tap " << c;
            ASSERT_EQ(m_followed[c].clip, m_taps[c].clip) << "tap " << c;
        }
    }

    /** The sections come back as the reference left them, and a block's samples are the reference's. */
    void CheckChannel(int32_t c, int32_t position, int32_t block)
    {
        const bool knownFinite = m_cascades[c].StatesKnownFinite();
        for (int32_t j = 0; j < m_count; ++j)
        {
            m_cascades[c].Store(j, m_tested[c][j]);
            const CBiquadSection& kept = m_tested[c][j];
            ASSERT_TRUE(!knownFinite ||
                        std::isfinite(kept.GetX1() + kept.GetX2() + kept.GetY1() + kept.GetY2()))
                << "channel " << c << ", section " << j << ", at " << position;
            m_tested[c][j].RecoverNonFinite();
            ASSERT_TRUE(SameBits(m_reference[c][j].GetY1(), m_tested[c][j].GetY1()))
                << "channel " << c << ", section " << j << ", at " << position;
            ASSERT_TRUE(SameBits(m_reference[c][j].GetX2(), m_tested[c][j].GetX2()))
                << "channel " << c << ", section " << j << ", at " << position;
        }
        ASSERT_EQ(0, std::memcmp(m_expected[c].data() + position, m_actual[c].data() + position,
                                 static_cast<size_t>(block) * sizeof(float)))
            << "channel " << c << ", block at " << position;
    }

    const std::vector<float> (&m_signal)[2];
    const int32_t m_count;
    const bool m_fromSources;
    std::vector<CBiquadSection> m_reference[2], m_tested[2];
    std::vector<float> m_expected[2], m_actual[2];
    CBiquadCascade m_cascades[2];
    CBiquadCascade::SPeakTap m_taps[2];
    CBiquadCascade::SPeakTap m_followed[2];
};
} // namespace

// The product refills its kept cascades from the sections every block, and the joint pass carries
// its pipeline from one block to the next while the sections come back as it left them. Between
// blocks a section is retuned, its state reset or a NaN recovered, or the channels run alone;
// blocks of every length mod 4, some shorter than the pipeline, and runs of short blocks that carry it
// (some too short to): every sample and state is the sections' own, bit for bit, and the peak taps fed
// with the results end as a follower run over them: one with an instant attack and a hold counter left
// over beside a slow one, then two with instant attacks (the meters' own), one falling fast enough to
// flush. Once more with the joint blocks read from the signal into other buffers (ProcessPairFrom),
// untapped; a pass that says it knows its states finite must have left them so.
TEST(BiquadCascadeTest, CarriedPipelinesFollowWhatChangesBetweenBlocks)
{
    const int32_t stepCount = static_cast<int32_t>(sizeof kCarriedSteps / sizeof kCarriedSteps[0]);
    std::vector<float> signal[2] = {TestSignal(9000), TestSignal(9000)};
    for (size_t i = 0; i < signal[1].size(); ++i)
    {
        signal[1][i] = -0.6f * signal[0][(i + 777) % signal[0].size()];
    }
    signal[0][5300] = NAN;
    const SCarriedRun runs[] = {{false, {{0.0f, 0.9995f, 0.0f, 3, false}, {0.6f, 0.99f, 2.0f, 0, false}}},
                                {false, {{0.0f, 0.3f, 0.0f, 0, false}, {0.0f, 0.9995f, 2.0f, 0, false}}},
                                {true, {}}};
    const int32_t frames = static_cast<int32_t>(signal[0].size());
    ForEachSupportedKernel(
        [&]
        {
            for (const auto& run : runs)
            {
                for (const auto& rule : kRules)
                {
                    for (const int32_t count : {1, 2, 3, 4, 7, 8, 13, 16})
                    {
                        if (count > rule.sections)
                        {
                            continue;
                        }
                        SCOPED_TRACE(
                            std::string(rule.name) + ", sections " + std::to_string(count) +
                            (run.fromSources ? ", from sources" : ", taps " + std::to_string(&run - runs)));
                        CCarriedChannels channels(signal, rule.rule, count, run);
                        int32_t position = 0;
                        for (int32_t b = 0; position < frames; ++b)
                        {
                            const auto& step = kCarriedSteps[b % stepCount];
                            const int32_t block = std::min<int32_t>(step.block, frames - position);
                            ASSERT_NO_FATAL_FAILURE(channels.RunBlock(step.before, b, position, block));
                            position += block;
                        }
                    }
                }
            }
        });
}

// Sixteen sections flushing with their output, four of the older rule, and
// never the two rules in one cascade; an emptied cascade takes either again.
TEST(BiquadCascadeTest, HoldsSectionsOfOneFlushRuleUpToItsRoom)
{
    for (const auto& rule : kRules)
    {
        SCOPED_TRACE(rule.name);
        CBiquadSection section, other;
        section.SetFlushRule(rule.rule);
        other.SetFlushRule(rule.rule == CBiquadSection::FlushWithOutput
                               ? CBiquadSection::FlushBelowDoubleMinimum
                               : CBiquadSection::FlushWithOutput);
        CBiquadCascade cascade;
        ASSERT_TRUE(cascade.Add(other));
        cascade.Clear();
        for (int32_t j = 0; j < rule.sections; ++j)
        {
            EXPECT_TRUE(cascade.Add(section));
            EXPECT_FALSE(cascade.Add(other));
        }
        EXPECT_FALSE(cascade.Add(section));
        EXPECT_EQ(rule.sections, cascade.GetCount());
        EXPECT_EQ(rule.rule, cascade.GetFlushRule());
    }
}
