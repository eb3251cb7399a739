/*
 * Changes the sample rate by two with a filter that averages two allpass paths fed the same input,
 * path B arriving one step late. Configure deals one coefficient table out to both paths, and Step
 * advances the filter by a single step at the doubled rate. The block calls do the same arithmetic
 * on local copies of the section state, loaded before the loop and stored after it. Both routes
 * share the sections and m_previousB, so single-sample and block calls can follow each other on
 * one stream. Upsampling and downsampling advance that same state, so one instance should serve
 * one direction of one stream.
 */
#include "plugin/dsp/filters/CHalfBandFilter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
const double kOrder1[2] = {0.23647102099689224, 0.7145421497126001};
const double kSteep2[4] = {0.12073211751675449, 0.3903621872345006, 0.6632020224193995, 0.890786832653497};
const double kSteep3[6] = {0.1271414136264853, 0.40056789819445626, 0.6528245886369117,
                           0.8204163891923343, 0.9176942834328115,  0.9763114515836773};
const double kSteep4[8] = {0.07711507983241622, 0.2659685265210946, 0.4820706250610472, 0.6651041532634957,
                           0.7968204713315797,  0.8841015085506159, 0.9412514277740471, 0.9820054141886075};
const double kSteep5[10] = {
    0.051457617441190984, 0.18621906251989334, 0.35978656070567017, 0.529951372847964,  0.6725475931034693,
    0.7810257527489514,   0.8590884928249939,  0.9141815687605308,  0.9540209867860787, 0.985475023014907};
const double kSteep6[12] = {0.036681502163648017, 0.13654762463195771, 0.2746317593794541,
                            0.42313861743656667,  0.5610989697879195,  0.6775400499741616,
                            0.769741833862266,    0.839889624849638,   0.8922608180038789,
                            0.9315419599631839,   0.962094548378084,   0.9878163707328971};
const double kGentle2[4] = {0.07986642623635751, 0.28382934487410993, 0.5453536510711322, 0.8344118914807379};
const double kGentle3[6] = {0.06029739095712437, 0.21597144456092948, 0.4125907203610563,
                            0.6043586264658363,  0.7727156537429234,  0.9238861386532906};
const double kGentle4[8] = {0.03583278843106211, 0.1340901419430669, 0.2720401433964576, 0.4243248712718685,
                            0.5720571972357003,  0.7062921421386394, 0.827124761997324,  0.9415030941737551};
const double kGentle5[10] = {
    0.02366831419883467, 0.09056555904993387, 0.18989476227180174, 0.3078575723749043, 0.43157318062118555,
    0.5516782402507934,  0.6632020224193995,  0.7652146863779808,  0.860015542499582,  0.9524772837866754};
const double kGentle6[12] = {0.01677466677723562, 0.06501319274445962, 0.13902148819717805,
                             0.23094129990840923, 0.3325011117394731,  0.4364942348420355,
                             0.53766105314488,    0.6329609551399348,  0.7214184024215805,
                             0.8037808679411123,  0.8821858402078155,  0.9599687404800694};

// Indexed directly by order, so slot 0 is only a placeholder. Order 1 has a single set, which
// steep and gentle share.
const double* const kSteepSets[7] = {nullptr, kOrder1, kSteep2, kSteep3, kSteep4, kSteep5, kSteep6};
const double* const kGentleSets[7] = {nullptr, kOrder1, kGentle2, kGentle3, kGentle4, kGentle5, kGentle6};
} // namespace

CHalfBandFilter::CHalfBandFilter(int32_t capacity) : CHalfBandFilter(capacity, 4, false) {}

CHalfBandFilter::CHalfBandFilter(int32_t capacity, int32_t order, bool steep)
    : m_pathA(capacity), m_pathB(capacity)
{
    Configure(order, steep);
}

const double* CHalfBandFilter::GetCoefficientSet(int32_t order, bool steep)
{
    // The index is not checked here: order must be 1..6, which Configure ensures before it calls.
    return steep ? kSteepSets[order] : kGentleSets[order];
}

// Only coefficients are replaced. m_previousB stays, so the first step after a change still
// averages in the last B output of the old set.
void CHalfBandFilter::Configure(int32_t order, bool steep)
{
    if (order < 1 || order > 6)
    {
        order = 4;
    }
    const double* set = GetCoefficientSet(order, steep);
    double pathA[6];
    double pathB[6];
    for (int32_t i = 0; i < order; ++i)
    {
        // Steep order 2, for example, gives path A 0.1207 and 0.6632, and path B 0.3904 and
        // 0.8908.
        pathA[i] = set[2 * i];
        pathB[i] = set[2 * i + 1];
    }
    m_pathA.SetCoefficients(pathA, order);
    m_pathB.SetCoefficients(pathB, order);
}

double CHalfBandFilter::Step(double x)
{
    // m_previousB has to be read before path B runs on x; swapping these two lines would remove
    // the one-step delay between the paths and with it the half-band response.
    const double y = (m_pathA.Process(x) + m_previousB) * 0.5;
    m_previousB = m_pathB.Process(x);
    return y;
}

void CHalfBandFilter::Upsample2(float x, float& y0, float& y1)
{
    // The inserted zero halves the mean level: a constant 1 enters as 1, 0, 1, 0, and the factor 2
    // brings it back to 1.
    y0 = static_cast<float>(2.0 * Step(x));
    y1 = static_cast<float>(2.0 * Step(0.0));
}

float CHalfBandFilter::Downsample2(float s0, float s1)
{
    const double y = Step(s0);
    // The result is dropped, but the step must run: B's output for s1 is averaged into the next
    // kept sample.
    Step(s1);
    return static_cast<float>(y);
}

namespace
{
/** One path's N sections in locals: CAllpassCascade::Process step for step. */
template <int N> struct SLocalPath
{
    // Indexed by section: a is the coefficient, x0..x2 the last three inputs and y0..y2 the last
    // three outputs, newest first.
    double a[N], x0[N], x1[N], x2[N], y0[N], y1[N], y2[N];

    template <class TSection> void Load(const TSection* sections)
    {
        for (int i = 0; i < N; ++i)
        {
            a[i] = sections[i].a;
            x0[i] = sections[i].x0;
            x1[i] = sections[i].x1;
            x2[i] = sections[i].x2;
            y0[i] = sections[i].y0;
            y1[i] = sections[i].y1;
            y2[i] = sections[i].y2;
        }
    }
    // The coefficients are not written back, since Process never changes them.
    template <class TSection> void Store(TSection* sections) const
    {
        for (int i = 0; i < N; ++i)
        {
            sections[i].x0 = x0[i];
            sections[i].x1 = x1[i];
            sections[i].x2 = x2[i];
            sections[i].y0 = y0[i];
            sections[i].y1 = y1[i];
            sections[i].y2 = y2[i];
        }
    }
    // Each section computes y = x2 + a (x - y2), the allpass (a + z^-2) / (1 + a z^-2), and hands
    // y to the next section as its input.
    double Process(double x)
    {
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i)
        {
            // The histories shift oldest first; in another order a value would be overwritten
            // before it had moved on.
            x2[i] = x1[i];
            x1[i] = x0[i];
            x0[i] = x;
            y2[i] = y1[i];
            y1[i] = y0[i];
            double y = x2[i] + (x - y2[i]) * a[i];
            uint64_t bits = 0;
            std::memcpy(&bits, &y, sizeof bits);
            // The mask leaves out the lowest exponent bit, so it matches exponent fields 0 and 1,
            // magnitudes below 2^-1021. Flushing before y is stored keeps denormals out of the
            // feedback. NaN and infinity pass through, which is why RecoverNonFinite exists.
            if ((bits & 0x7FE0000000000000ULL) == 0)
            {
                y = 0.0;
            }
            y0[i] = y;
            x = y;
        }
        return x;
    }
};
template <class F, int... N>
bool WithSectionCountOf(int32_t sections, F&& run, std::integer_sequence<int, N...>)
{
    // The fold stops at the first match, so run is called at most once: 3 matches N = 2 and passes
    // the constant 3, while 0 or 7 calls nothing and yields false.
    return ((sections == N + 1 ? (run(std::integral_constant<int, N + 1>()), true) : false) || ...);
}

/**
 * Calls `run` with the section count 1..6 as a compile-time constant, so
 * the block loops keep every section in registers; false for other counts.
 */
template <class F> bool WithSectionCount(int32_t sections, F&& run)
{
    return WithSectionCountOf(sections, run, std::make_integer_sequence<int, 6>());
}
} // namespace

// Both paths must have exactly N sections. The output must not overlap inputs still to be read:
// with stride 1 in the same buffer, the first pass would already overwrite x[1].
template <int N>
void CHalfBandFilter::UpsampleBlockOf(const float* x, int32_t stride, float* y, int32_t count)
{
    SLocalPath<N> a;
    SLocalPath<N> b;
    a.Load(m_pathA.m_sections);
    b.Load(m_pathB.m_sections);
    double previousB = m_previousB;
    for (int32_t i = 0; i < count; ++i)
    {
        const double in = x[i * stride];
        // From rest with the order-1 set, an input of 1 gives first = (0.2365 + 0) / 2 and second
        // = (0 + 0.7145) / 2, so the outputs are about 0.236 and 0.715.
        const double first = (a.Process(in) + previousB) * 0.5;
        previousB = b.Process(in);
        const double second = (a.Process(0.0) + previousB) * 0.5;
        previousB = b.Process(0.0);
        y[2 * i] = static_cast<float>(2.0 * first);
        y[2 * i + 1] = static_cast<float>(2.0 * second);
    }
    a.Store(m_pathA.m_sections);
    b.Store(m_pathB.m_sections);
    m_previousB = previousB;
}

// Each pair is read before its output is written, and with a stride of 1 or 2 the output never
// passes that pair, so x and y may then be the same buffer.
template <int N>
void CHalfBandFilter::DownsampleBlockOf(const float* x, float* y, int32_t stride, int32_t count)
{
    SLocalPath<N> a;
    SLocalPath<N> b;
    a.Load(m_pathA.m_sections);
    b.Load(m_pathB.m_sections);
    double previousB = m_previousB;
    for (int32_t i = 0; i < count; ++i)
    {
        const double s0 = x[2 * i];
        const double s1 = x[2 * i + 1];
        const double kept = (a.Process(s0) + previousB) * 0.5;
        previousB = b.Process(s0);
        a.Process(s1);
        previousB = b.Process(s1);
        y[i * stride] = static_cast<float>(kept);
    }
    a.Store(m_pathA.m_sections);
    b.Store(m_pathB.m_sections);
    m_previousB = previousB;
}

void CHalfBandFilter::UpsampleBlock(const float* x, int32_t stride, float* y, int32_t count)
{
    const int32_t n = m_pathA.GetSectionCount();
    // One N serves both paths, so the fast form needs equal counts.
    if (n == m_pathB.GetSectionCount())
    {
        const bool done = WithSectionCount(
            n, [&](auto sections) { UpsampleBlockOf<decltype(sections)::value>(x, stride, y, count); });
        if (done)
        {
            return;
        }
    }
    // Unequal counts, or a count outside 1..6, take the single-sample route.
    for (int32_t i = 0; i < count; ++i)
    {
        Upsample2(x[i * stride], y[2 * i], y[2 * i + 1]);
    }
}

void CHalfBandFilter::DownsampleBlock(const float* x, float* y, int32_t stride, int32_t count)
{
    const int32_t n = m_pathA.GetSectionCount();
    if (n == m_pathB.GetSectionCount())
    {
        const bool done = WithSectionCount(
            n, [&](auto sections) { DownsampleBlockOf<decltype(sections)::value>(x, y, stride, count); });
        if (done)
        {
            return;
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        y[i * stride] = Downsample2(x[2 * i], x[2 * i + 1]);
    }
}

void CHalfBandFilter::RecoverNonFinite()
{
    // The paths are cleared together even if only one is affected, because a NaN in the feedback
    // would otherwise keep circulating.
    if (!(std::isfinite(m_previousB) && m_pathA.IsStateFinite() && m_pathB.IsStateFinite()))
    {
        Reset();
    }
}

void CHalfBandFilter::Reset()
{
    m_pathA.Reset();
    m_pathB.Reset();
    // A leftover value here would add half of itself to the first output after the reset.
    m_previousB = 0.0;
}
