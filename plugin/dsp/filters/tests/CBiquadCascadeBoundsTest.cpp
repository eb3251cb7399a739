#include "plugin/dsp/filters/CBiquadCascade.h"
#include "plugin/dsp/filters/detail/CBiquadDesign.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
/**
 * Room for a block of floats between two pages that no access may touch, so that a kernel reading or
 * writing one sample before or after the block stops at that access. The kernels' tests thus check
 * their bounds in every build, the sanitizer builds too, which link the release build's kernels.
 */
class CGuardedBlock
{
public:
    explicit CGuardedBlock(int32_t capacity)
    {
        m_page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_inner = (static_cast<size_t>(capacity) * sizeof(float) + m_page - 1) / m_page * m_page;
        void* const base =
            mmap(nullptr, m_inner + 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED)
        {
            m_base = static_cast<char*>(base);
            m_guarded = mprotect(m_base, m_page, PROT_NONE) == 0 &&
                        mprotect(m_base + m_page + m_inner, m_page, PROT_NONE) == 0;
        }
    }
    ~CGuardedBlock()
    {
        if (m_base != nullptr)
        {
            munmap(m_base, m_inner + 2 * m_page);
        }
    }
    CGuardedBlock(const CGuardedBlock&) = delete;
    CGuardedBlock& operator=(const CGuardedBlock&) = delete;

    bool IsGuarded() const { return m_guarded; }
    /** `count` floats that end where the upper guard begins, or that begin where the lower one ends. */
    float* Place(int32_t count, bool againstEnd) const
    {
        char* const inner = m_base + m_page;
        return againstEnd ? reinterpret_cast<float*>(inner + m_inner) - count
                          : reinterpret_cast<float*>(inner);
    }

private:
    size_t m_page = 0;
    size_t m_inner = 0;
    char* m_base = nullptr;
    bool m_guarded = false;
};

/** Which case ran when a guard page was touched, printed before the fault is left to whoever took it before.
 */
char g_boundsCase[160];
struct sigaction g_earlierSegv;

void ReportBoundsCase(int)
{
    const ssize_t written = write(STDERR_FILENO, g_boundsCase, std::strlen(g_boundsCase));
    static_cast<void>(written);
    // The access faults again on return and goes where it would have gone (the default, or a sanitizer).
    sigaction(SIGSEGV, &g_earlierSegv, nullptr);
}

enum class ECall
{
    Alone,
    PairInPlace,
    PairTapped,
    PairFromSources
};

const char* CallName(ECall call)
{
    switch (call)
    {
    case ECall::Alone:
        return "alone";
    case ECall::PairInPlace:
        return "joint, in place";
    case ECall::PairTapped:
        return "joint, tapped";
    case ECall::PairFromSources:
        return "joint, from sources";
    }
    return "";
}

/** Channel c's section j: bells over the band, some loud enough to ring. */
CBiquadSection BoundsSection(int32_t c, int32_t j, CBiquadSection::EFlushRule rule)
{
    CBiquadSection section;
    section.SetFlushRule(rule);
    CBiquadDesign::Peak(section, static_cast<float>(2.0 * M_PI * (0.004 + 0.029 * j + 0.003 * c)), 0.36f,
                        std::pow(10.0f, ((j + c) % 2 == 0 ? 9.0f : -7.0f) / 40.0f));
    return section;
}

/** The two channels' blocks of a case, in guarded pages: the data, and the sources a joint pass may read. */
struct SGuardedChannels
{
    static constexpr int32_t kLongest = 1030;
    CGuardedBlock data[2] = {CGuardedBlock(kLongest), CGuardedBlock(kLongest)};
    CGuardedBlock sources[2] = {CGuardedBlock(kLongest), CGuardedBlock(kLongest)};

    bool IsGuarded() const
    {
        return data[0].IsGuarded() && data[1].IsGuarded() && sources[0].IsGuarded() && sources[1].IsGuarded();
    }
};

/** Section counts of both channels: every count alike, then some apart; at most `most` each. */
int32_t BoundsCounts(int32_t most, int32_t (&counts)[CBiquadCascade::kMaxSections + 5][2])
{
    const int32_t apart[][2] = {{16, 1}, {1, 16}, {3, 9}, {12, 13}, {4, 2}};
    int32_t count = 0;
    for (int32_t n = 1; n <= most; ++n)
    {
        counts[count][0] = n;
        counts[count++][1] = n;
    }
    for (const auto& pair : apart)
    {
        if (pair[0] <= most && pair[1] <= most)
        {
            counts[count][0] = pair[0];
            counts[count++][1] = pair[1];
        }
    }
    return count;
}

/**
 * Three blocks in a row of one case, the cascades refilled from the sections before each as the product
 * does and the sections' states stored back after, so that a joint pass fills, carries and drains.
 */
void RunBoundsCase(const SGuardedChannels& channels,
                   CBiquadSection (&sections)[2][CBiquadCascade::kMaxSections], const int32_t (&counts)[2],
                   int32_t block, bool againstEnd, ECall call)
{
    float* const x[2] = {channels.data[0].Place(block, againstEnd),
                         channels.data[1].Place(block, againstEnd)};
    float* const from[2] = {channels.sources[0].Place(block, againstEnd),
                            channels.sources[1].Place(block, againstEnd)};
    CBiquadCascade cascades[2];
    CBiquadCascade::SPeakTap taps[2] = {{0.0f, 0.999f, 0.0f, 0, false}, {0.5f, 0.99f, 0.0f, 0, false}};
    for (int32_t repeat = 0; repeat < 3; ++repeat)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            cascades[c].Clear();
            for (int32_t j = 0; j < counts[c]; ++j)
            {
                ASSERT_TRUE(cascades[c].Add(sections[c][j]));
            }
            for (int32_t i = 0; i < block; ++i)
            {
                const float sample =
                    std::sin(0.37f * static_cast<float>(i + block * repeat)) * (c == 0 ? 0.8f : -0.3f);
                (call == ECall::PairFromSources ? from : x)[c][i] = sample;
            }
        }
        switch (call)
        {
        case ECall::Alone:
            cascades[0].Process(x[0], block);
            cascades[1].Process(x[1], block);
            break;
        case ECall::PairInPlace:
            CBiquadCascade::ProcessPair(cascades[0], x[0], cascades[1], x[1], block);
            break;
        case ECall::PairTapped:
            CBiquadCascade::ProcessPair(cascades[0], x[0], cascades[1], x[1], block, &taps[0], &taps[1]);
            break;
        case ECall::PairFromSources:
            CBiquadCascade::ProcessPairFrom(cascades[0], from[0], x[0], cascades[1], from[1], x[1], block);
            break;
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            for (int32_t j = 0; j < counts[c]; ++j)
            {
                cascades[c].Store(j, sections[c][j]);
            }
        }
    }
    ASSERT_TRUE(std::isfinite(x[0][block - 1]) && std::isfinite(x[1][block - 1])) << g_boundsCase;
}

/** The kernel choice and the fault handler as they were before the test, however it ends. */
struct SRestoredAfterBounds
{
    const CBiquadCascade::EKernel kernel = CBiquadCascade::GetKernel();
    ~SRestoredAfterBounds()
    {
        CBiquadCascade::SetKernel(kernel);
        sigaction(SIGSEGV, &g_earlierSegv, nullptr);
    }
};
} // namespace

// Every kernel this processor runs, for both flush rules, every section count (the channels equal and
// apart), blocks of every length around the pipeline's and the vectors' and a long one, each placed
// against the page after it and then against the page before it: alone, jointly in place, with peak
// taps, and from sources in other guarded blocks, several blocks in a row with the cascades refilled as
// the product does, so that pipelines fill, carry over and drain. No kernel touches a sample outside its
// blocks.
TEST(BiquadCascadeBoundsTest, KernelsTouchNothingOutsideTheirBlocks)
{
    const SGuardedChannels channels;
    ASSERT_TRUE(channels.IsGuarded());
    const SRestoredAfterBounds restored;
    struct sigaction report = {};
    report.sa_handler = &ReportBoundsCase;
    sigemptyset(&report.sa_mask);
    ASSERT_EQ(0, sigaction(SIGSEGV, &report, &g_earlierSegv));

    // Around the pipelines' lengths and the vectors' widths, and one long block.
    constexpr int32_t kLong = SGuardedChannels::kLongest;
    const int32_t blocks[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  15, 16,   17,
                              29, 30, 31, 32, 33, 34, 35, 63, 64, 65, kLong};
    int32_t cases = 0;
    for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
    {
        const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
        if (!CBiquadCascade::IsSupported(kind))
        {
            continue;
        }
        CBiquadCascade::SetKernel(kind);
        for (const CBiquadSection::EFlushRule rule :
             {CBiquadSection::FlushWithOutput, CBiquadSection::FlushBelowDoubleMinimum})
        {
            int32_t counts[CBiquadCascade::kMaxSections + 5][2];
            const int32_t countCount =
                BoundsCounts(rule == CBiquadSection::FlushWithOutput ? CBiquadCascade::kMaxSections
                                                                     : CBiquadCascade::kMaxOlderRuleSections,
                             counts);
            for (int32_t k = 0; k < countCount; ++k)
            {
                CBiquadSection sections[2][CBiquadCascade::kMaxSections];
                for (int32_t c = 0; c < 2; ++c)
                {
                    for (int32_t j = 0; j < counts[k][c]; ++j)
                    {
                        sections[c][j] = BoundsSection(c, j, rule);
                    }
                }
                for (const int32_t block : blocks)
                {
                    for (const bool againstEnd : {true, false})
                    {
                        for (const ECall call :
                             {ECall::Alone, ECall::PairInPlace, ECall::PairTapped, ECall::PairFromSources})
                        {
                            std::snprintf(g_boundsCase, sizeof g_boundsCase,
                                          "out of bounds: kernel %s, rule %d, sections %d and %d, block %d "
                                          "against the %s guard, %s\n",
                                          CBiquadCascade::KernelName(kind), static_cast<int>(rule),
                                          counts[k][0], counts[k][1], block, againstEnd ? "upper" : "lower",
                                          CallName(call));
                            ASSERT_NO_FATAL_FAILURE(
                                RunBoundsCase(channels, sections, counts[k], block, againstEnd, call));
                            ++cases;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(cases, 0);
}
