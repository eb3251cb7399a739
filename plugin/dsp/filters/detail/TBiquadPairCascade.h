#pragma once
// The two-channel cascade kernel's joint pass over both channels' lanes (see
// TBiquadPairLanes.h for the layout): the same compile options and internal
// linkage as the rest of the kernel.

#include "plugin/dsp/filters/detail/TBiquadPairLanes.h"

namespace
{
/**
 * Both channels' sections in the lanes of P vectors: vector p holds sections
 * H*p .. H*p + H - 1 (H = W / 2), channel A's in the even lanes and B's in
 * the odd lane beside each. A section's input is then the output two lanes
 * below it, so one vector's inputs are the top pair of the vector before it
 * and the rest of its own outputs shifted up by two lanes.
 *
 * Step t has section k of both channels on sample t - 2k: a section takes
 * what the one before it gave two steps earlier, so rounding and shuffling
 * have a whole step of slack and only each section's own recursion bounds a
 * step. A channel with fewer sections than the other leaves lanes that belong
 * to no section: they run y = 1 * y1 on a state of 1, never flush and are
 * never stored. Under rule R a section's kept y may differ from what it hands
 * on: Handed gives the latter.
 */
template <ERule R, int W, int S> struct SPairCascade
{
    typedef SVector<W> V;
    typedef typename V::VD VD;
    typedef typename V::VL VL;
    static constexpr int H = W / 2;
    static constexpr int P = (S + H - 1) / H;

    VD c[P][5];
    VD x1[P], x2[P], y1[P], y2[P];
    /** Each lane's section number, for the masks while the pipeline fills and drains. */
    VD section[P];
    /** The lanes that kept their results in the last step. */
    VL activeBefore[P];
    float* data[2];
    /** Where BusySteps reads the samples: the data, or the sources of a pass that carries its pipeline. */
    const float* source[2];
    int32_t sections[2];
    int32_t count;
    /** The peak taps BusySteps<true> feeds with the results it writes; null for none. */
    CBiquadCascade::SPeakTap* taps[2] = {nullptr, nullptr};

    /** From the lanes' states, or with `piped` from the pipeline the last joint pass left in `a`. */
    SPairCascade(CBiquadCascade::SLanes& a, int32_t sa, float* da, CBiquadCascade::SLanes& b, int32_t sb,
                 float* db, int32_t frames, bool piped = false)
        : data{da, db}, source{da, db}, sections{sa, sb}, count(frames)
    {
        // Past a channel's last section its lanes hold zero coefficients and a zero state.
        // Built as whole vectors: lane by lane stores read back as a vector stall on store forwarding.
        constexpr VL alternate = InterleaveMask<W>(std::make_integer_sequence<int, W>());
        const VD one = V::Splat(1.0);
        const VD limit = __builtin_shuffle(V::Splat(sa), V::Splat(sb), alternate);
        const VD firstPair = LaneSections(std::make_integer_sequence<int, W>());
        for (int p = 0; p < P; ++p)
        {
            section[p] = firstPair + V::Splat(H * p);
            const VL exists = section[p] < limit;
            activeBefore[p] = VL{};
            if (piped)
            {
                LoadPiped(a, p, exists, one);
                continue;
            }
            const int k = H * p;
            for (int n = 0; n < 5; ++n)
            {
                c[p][n] = Interleave<W>(&a.c[n][k], &b.c[n][k]);
            }
            c[p][3] = Select(exists, c[p][3], one);
            x1[p] = Interleave<W>(&a.s[0][k], &b.s[0][k]);
            x2[p] = Interleave<W>(&a.s[1][k], &b.s[1][k]);
            y1[p] = Select(exists, Interleave<W>(&a.s[2][k], &b.s[2][k]), one);
            y2[p] = Select(exists, Interleave<W>(&a.s[3][k], &b.s[3][k]), one);
        }
    }

    struct SCarried
    {
    };
    /**
     * Both channels with S sections from the pipeline the last joint pass left in `a`, as the constructor
     * with `piped` builds them. Inlined with the section counts known, this is a handful of loads: built in
     * a general loop, it cost a tenth of a 16-frame block's steps.
     */
    __attribute__((always_inline))
    SPairCascade(SCarried, const CBiquadCascade::SLanes& a, float* da, float* db, int32_t frames)
        : data{da, db}, source{da, db}, sections{S, S}, count(frames)
    {
        const VD one = V::Splat(1.0);
        const VD firstPair = LaneSections(std::make_integer_sequence<int, W>());
        Each(
            [&](auto q) __attribute__((always_inline)) {
                constexpr int p = decltype(q)::value;
                section[p] = firstPair + V::Splat(H * p);
                activeBefore[p] = VL{};
                LoadPiped(a, p, section[p] < V::Splat(S), one);
            },
            std::make_integer_sequence<int, P>());
    }

    /** Vector `p` as the last pass left it in `a`'s pipeline: only the lanes that belong to no section start
     * again. */
    __attribute__((always_inline)) void LoadPiped(const CBiquadCascade::SLanes& a, int p, VL exists, VD one)
    {
        for (int n = 0; n < 5; ++n)
        {
            c[p][n] = PipeRow<W>(a.pipe[4 + n], p);
        }
        x1[p] = PipeRow<W>(a.pipe[0], p);
        x2[p] = PipeRow<W>(a.pipe[1], p);
        y1[p] = Select(exists, PipeRow<W>(a.pipe[2], p), one);
        y2[p] = Select(exists, PipeRow<W>(a.pipe[3], p), one);
    }

    /** Each lane's section number in the first vector. */
    template <int... I> static VD LaneSections(std::integer_sequence<int, I...>) { return VD{(I / 2)...}; }

    /** What sections whose kept value is `y` hand on: y itself, or under the older rule y flushed. */
    static VD Handed(VD y)
    {
        if constexpr (R == kWithOutput)
        {
            return y;
        }
        else
        {
            return V::Flushed(y);
        }
    }

    /** How many of a channel's `sections` lie in the vector starting at section `first`. */
    static int32_t SectionsFrom(int32_t sections, int32_t first)
    {
        const int32_t left = sections - first;
        return left < 0 ? 0 : left < H ? left : H;
    }

    void StoreBack(CBiquadCascade::SLanes& a, CBiquadCascade::SLanes& b) const { StoreStates(a.s, b.s); }

    /**
     * Whether every lane's x1 + x2 + y1 + y2, summed in that order, is finite: each section's as its filter
     * checks it. The lanes that belong to no section hold a rounded float and ones, finite unless a section's
     * state is not.
     */
    bool StatesFinite() const
    {
        VL bad{};
        for (int p = 0; p < P; ++p)
        {
            const VD sum = ((x1[p] + x2[p]) + y1[p]) + y2[p];
            const VD zero = sum - sum;
            bad |= zero != zero;
        }
        return !V::Any(bad);
    }

    /** The states as they stand into state rows (x1, x2, y1, y2) of each channel. */
    void StoreStates(double (&rowsA)[4][CBiquadCascade::kMaxSections],
                     double (&rowsB)[4][CBiquadCascade::kMaxSections]) const
    {
        StoreStates(rowsA, rowsB, sections[0] == S && sections[1] == S);
    }
    /** StoreStates, `full` when both channels have S sections: inlined with that known, the counts are
     * constants. */
    __attribute__((always_inline)) void StoreStates(double (&rowsA)[4][CBiquadCascade::kMaxSections],
                                                    double (&rowsB)[4][CBiquadCascade::kMaxSections],
                                                    bool full) const
    {
#pragma GCC unroll 16
        for (int p = 0; p < P; ++p)
        {
            const int k = H * p;
            const int32_t countA = full ? SectionsFrom(S, k) : SectionsFrom(sections[0], k);
            const int32_t countB = full ? SectionsFrom(S, k) : SectionsFrom(sections[1], k);
            const VD* const states[4] = {&x1[p], &x2[p], &y1[p], &y2[p]};
#pragma GCC unroll 4
            for (int n = 0; n < 4; ++n)
            {
                Deinterleave<W>(*states[n], &rowsA[n][k], countA, &rowsB[n][k], countB);
            }
        }
    }

    /** Each channel's last section's result in this step's `y`, to its sample when that lies in the block. */
    void WriteOutputs(int32_t t, const VD* y)
    {
        alignas(64) double lanes[P * W];
        std::memcpy(lanes, y, sizeof lanes);
        for (int32_t channel = 0; channel < 2; ++channel)
        {
            const int32_t last = sections[channel] - 1;
            const int32_t sample = t - 2 * last;
            if (sample >= 0 && sample < count)
            {
                data[channel][sample] = static_cast<float>(lanes[last / H * W + 2 * (last % H) + channel]);
            }
        }
    }

    /**
     * Steps first .. last - 1 with lanes outside the block: those compute but
     * keep their state. A section's input is its neighbour's result of two
     * steps back, which is y2 when the neighbour kept the last step's result
     * and y1 otherwise. The state stays in locals over the steps.
     */
    void MaskedSteps(int32_t first, int32_t last)
    {
        constexpr VL shift = PairShiftMask<W>(std::make_integer_sequence<int, W>());
        constexpr VL entry = PairEntryMask<W>(std::make_integer_sequence<int, W>());
        VD sx1[P], sx2[P], sy1[P], sy2[P];
        VL kept[P];
        for (int p = 0; p < P; ++p)
        {
            sx1[p] = x1[p];
            sx2[p] = x2[p];
            sy1[p] = y1[p];
            sy2[p] = y2[p];
            kept[p] = activeBefore[p];
        }
        for (int32_t t = first; t < last; ++t)
        {
            const VD now = V::Splat(t);
            const VD end = V::Splat(t - count);
            VD before = PairInput<W>(t < count ? data[0][t] : 0.0f, t < count ? data[1][t] : 0.0f);
            VD y[P] = {};
#pragma GCC unroll 16
            for (int p = 0; p < P; ++p)
            {
                const VD out = V::RoundToFloat(Handed(Select(kept[p], sy2[p], sy1[p])));
                const VD in =
                    p == 0 ? __builtin_shuffle(before, out, entry) : __builtin_shuffle(before, out, shift);
                before = out;
                // A vector with no section in the block keeps its state; it only hands on its outputs.
                if (2 * H * p > t || 2 * (H * p + H - 1) <= t - count)
                {
                    kept[p] = VL{};
                    continue;
                }
                // Double compares: the baseline has no 64-bit integer compare.
                const VD at = 2.0 * section[p];
                const VL active = (at <= now) & (at > end);
                const VD raw = SectionSum(c[p][0], c[p][1], c[p][2], c[p][3], c[p][4], in, sx1[p], sx2[p],
                                          sy1[p], sy2[p]);
                const VD sum = V::template KeptFlushed<R>(raw);
                sx2[p] = Select(active, sx1[p], sx2[p]);
                sx1[p] = Select(active, in, sx1[p]);
                sy2[p] = Select(active, sy1[p], sy2[p]);
                sy1[p] = Select(active, sum, sy1[p]);
                kept[p] = active;
                y[p] = V::Flushed(raw);
            }
            WriteOutputs(t, y);
        }
        for (int p = 0; p < P; ++p)
        {
            x1[p] = sx1[p];
            x2[p] = sx2[p];
            y1[p] = sy1[p];
            y2[p] = sy2[p];
            activeBefore[p] = kept[p];
        }
    }

    /**
     * f(integral_constant<int, I>) for each I in turn. With every index a
     * constant the compiler keeps the arrays in registers; a loop, even
     * unrolled, left the state in memory and put a store and a reload on
     * each section's recursion.
     */
    template <class F, int... I>
    __attribute__((always_inline)) static void Each(F&& f, std::integer_sequence<int, I...>)
    {
        (f(std::integral_constant<int, I>()), ...);
    }

    /**
     * Steps first .. last - 1 (a multiple of four) with every section inside
     * the block. The state lives in registers: y1 and y2 swap roles from step
     * to step (the new y replaces y2), the inputs of the last steps wait in a
     * ring, and a section's input is rounded from its neighbour's y2. The
     * vectors' sums advance term by term side by side, so their recursions
     * overlap. The flush is a rarely taken branch off the recursion, found by
     * one compare of the smallest exponent; Same: both channels have S
     * sections, so their results lie in known lanes.
     *
     * ThenDrain (Same only; last is the block's end): the pipeline as the
     * steps leave it, with the coefficients (already there when
     * `coefficientsKept`: the pass started from that pipeline, which holds
     * only while they stay), goes to `keep` for its next pass
     * beside `partner` (what `partner` kept from a pass of its own as the
     * first channel is behind its states from then on), and the steps after the
     * block follow in the same registers, in which section k still has
     * samples up to step last - 1 + 2k. Every lane runs on (section 0 on
     * silence) and nothing is masked on the recursions: each section's state
     * is taken as it stands after its last sample of the block, and those
     * states are what the steps leave.
     */
    template <bool Same, bool ThenDrain = false>
    __attribute__((noinline)) void
    BusySteps(int32_t first, int32_t last, CBiquadCascade::SLanes* keep = nullptr,
              CBiquadCascade::SLanes* partner = nullptr, bool coefficientsKept = false)
    {
        InlineBusySteps<Same, ThenDrain>(first, last, keep, partner, coefficientsKept);
    }

    /** BusySteps in its caller: the pass's vectors need not go through memory on the way in and out. */
    template <bool Same, bool ThenDrain>
    __attribute__((always_inline)) void
    InlineBusySteps(int32_t first, int32_t last, CBiquadCascade::SLanes* keep,
                    CBiquadCascade::SLanes* partner, bool coefficientsKept)
    {
        static_assert(Same || !ThenDrain, "draining takes both channels' results from known lanes");
        constexpr int32_t kDelay = 2 * (S - 1);
        constexpr int kLastLane = 2 * ((S - 1) % H);
        constexpr auto vectors = std::make_integer_sequence<int, P>();
        // The constants are read where they are used: every register holds a state. With two vectors or
        // more in sixteen registers (AVX2) even the flush test's two go to memory at each use: kept in
        // registers, they pushed the steps' inputs to the stack, on their way to the sums.
        alignas(64) static const double s_smallest[8] = {0x1p-126, 0x1p-126, 0x1p-126, 0x1p-126,
                                                         0x1p-126, 0x1p-126, 0x1p-126, 0x1p-126};
        alignas(64) static const int64_t s_exponent[8] = {
            INT64_C(0x7ff0000000000000), INT64_C(0x7ff0000000000000), INT64_C(0x7ff0000000000000),
            INT64_C(0x7ff0000000000000), INT64_C(0x7ff0000000000000), INT64_C(0x7ff0000000000000),
            INT64_C(0x7ff0000000000000), INT64_C(0x7ff0000000000000)};
        auto constant = [](auto* values) __attribute__((always_inline))
        {
            if constexpr (W == 4 && P > 1)
            {
                // The address as if changed here: the compiler loads the value again instead of keeping it.
                asm("" : "+r"(values));
            }
            typename std::conditional<std::is_same<decltype(values), const double*>::value, VD, VL>::type v;
            std::memcpy(&v, values, sizeof v);
            return v;
        };
        VD ya[P], yb[P];
        VD ring[4][P];
        Each(
            [&](auto p)
            {
                ya[p] = y1[p];
                yb[p] = y2[p];
                ring[3][p] = x1[p];
                ring[2][p] = x2[p];
            },
            vectors);
        float* const a = data[0];
        float* const b = data[1];
        const float* const sourceA = source[0];
        const float* const sourceB = source[1];
        const bool tapping = Same && taps[0] != nullptr;
        SPeakTapLanes tapLanes;
        if (tapping)
        {
            tapLanes.Load(*taps[0], *taps[1], last - first + kBusyFirst + 4);
        }
        // While draining, each section's state after its last sample (section 0's is the entry state).
        VD kx1[P], kx2[P], ky1[P], ky2[P];

        // Step t (ring slot U): yLast holds y of the step before, yOlder y of the one before that and then
        // the new y. Only a step that took the flush branch can hold values that Handed changes: lowOlder
        // says whether yOlder's did (at entry: whether any lane of that state might, by the steps' own
        // test), so that the others hand y on unchanged.
        auto mayFlush = [&](const VD(&y)[P]) __attribute__((always_inline))
        {
            const VD smallest = constant(s_smallest);
#ifdef __AVX512DQ__
            if constexpr (W == 8 && P > 1)
            {
                // The smallest magnitude of two vectors is one instruction. Where one lane holds a NaN,
                // processors may give the other lane's value or the NaN: a NaN takes the exact branch.
                __m512d least = reinterpret_cast<__m512d>(y[0]);
                Each(
                    [&](auto p) __attribute__((always_inline)) {
                        if constexpr (decltype(p)::value > 0)
                        {
                            least = _mm512_range_pd(least, reinterpret_cast<__m512d>(y[p]), 0x0a);
                        }
                    },
                    vectors);
                return _mm512_cmp_pd_mask(least, reinterpret_cast<__m512d>(smallest), _CMP_NGE_UQ) != 0;
            }
#endif
            VD low{};
            const VL exponent = constant(s_exponent);
            Each(
                [&](auto p) __attribute__((always_inline)) {
                    const VD scale = reinterpret_cast<VD>(reinterpret_cast<VL>(y[p]) & exponent);
                    low = p == 0 ? scale : Min<W>(low, scale);
                },
                vectors);
            return V::AnyBelow(low, smallest);
        };
        bool lowA = mayFlush(ya), lowB = mayFlush(yb);
        auto step = [&](int32_t t, auto u, VD(&yLast)[P], VD(&yOlder)[P], bool& lowOlder, auto draining)
            __attribute__((always_inline))
        {
            constexpr int U = decltype(u)::value;
            constexpr bool Draining = decltype(draining)::value;
            VD* const inputs = ring[U];
            const VD* const inputs1 = ring[(U + 3) & 3];
            const VD* const inputs2 = ring[(U + 2) & 3];
            typedef SHandOver<W> HandOver;
            typename HandOver::Type before =
                Draining ? HandOver::Zero() : HandOver::Samples(sourceA[t], sourceB[t]);
            Each(
                [&](auto p) __attribute__((always_inline)) {
                    VD handed = yOlder[p];
                    if (__builtin_expect(lowOlder, 0))
                    {
                        handed = Handed(handed);
                    }
                    const typename HandOver::Type out = HandOver::Of(handed);
                    inputs[p] = HandOver::template Inputs<decltype(p)::value == 0>(before, out);
                    before = out;
                },
                vectors);
            VD sum[P] = {};
            auto term = [&](auto k) __attribute__((always_inline))
            {
                Each(
                    [&](auto p) __attribute__((always_inline)) {
                        sum[p] = SectionTerm<decltype(k)::value>(sum[p], c[p][0], c[p][1], c[p][2], c[p][3],
                                                                 c[p][4], inputs[p], inputs1[p], inputs2[p],
                                                                 yLast[p], yOlder[p]);
                    },
                    vectors);
            };
            Each(term, std::make_integer_sequence<int, 5>());
            // Below 2^-126 holds every value that flushes (and a few that do not).
            Each(
                [&](auto p) __attribute__((always_inline)) { yOlder[p] = sum[p]; }, vectors);
            lowOlder = mayFlush(sum);
            // What the last section hands on: Handed of its kept y is its sum flushed under either rule.
            VD handedLast = yOlder[P - 1];
            if (__builtin_expect(lowOlder, 0))
            {
                handedLast = V::Flushed(handedLast);
                Each([&](auto p) { yOlder[p] = V::template KeptFlushed<R>(yOlder[p]); }, vectors);
            }
            if constexpr (Draining)
            {
                if (t - kDelay < last)
                {
                    const __m128 results =
                        StoreLanePair<W>(a + t - kDelay, b + t - kDelay, handedLast, kLastLane);
                    if (tapping)
                    {
                        tapLanes.Feed(results);
                    }
                }
                // Section k's last sample of the block was this step's when t - last = 2k - 1.
                const int32_t after = t - last;
                if ((after & 1) != 0)
                {
                    const VD k = V::Splat(static_cast<double>((after + 1) / 2));
                    Each(
                        [&](auto p) __attribute__((always_inline)) {
                            const VL last = section[p] == k;
                            kx1[p] = Select(last, inputs[p], kx1[p]);
                            kx2[p] = Select(last, inputs1[p], kx2[p]);
                            ky1[p] = Select(last, yOlder[p], ky1[p]);
                            ky2[p] = Select(last, yLast[p], ky2[p]);
                        },
                        vectors);
                }
            }
            else if constexpr (Same)
            {
                // From a carried pipeline the last lane first redoes samples of the block before.
                if (t >= kDelay)
                {
                    const __m128 results =
                        StoreLanePair<W>(a + t - kDelay, b + t - kDelay, handedLast, kLastLane);
                    if (tapping)
                    {
                        tapLanes.Feed(results);
                    }
                }
            }
            else if constexpr (R == kWithOutput)
            {
                WriteOutputs(t, yOlder);
            }
            else
            {
                VD handed[P];
                Each([&](auto p) { handed[p] = Handed(yOlder[p]); }, vectors);
                WriteOutputs(t, handed);
            }
        };
        auto steps = [&](int32_t from, int32_t to, auto draining) __attribute__((always_inline))
        {
            for (int32_t t = from; t < to; t += 4)
            {
                step(t, std::integral_constant<int, 0>(), ya, yb, lowB, draining);
                step(t + 1, std::integral_constant<int, 1>(), yb, ya, lowA, draining);
                step(t + 2, std::integral_constant<int, 2>(), ya, yb, lowB, draining);
                step(t + 3, std::integral_constant<int, 3>(), yb, ya, lowA, draining);
            }
        };
        steps(first, last, std::false_type());
        if constexpr (ThenDrain)
        {
            // The drain goes on from the registers; the pipeline it starts from is the next block's.
            Each(
                [&](auto p)
                {
                    std::memcpy(&keep->pipe[0][W * p], &ring[3][p], sizeof(VD));
                    std::memcpy(&keep->pipe[1][W * p], &ring[2][p], sizeof(VD));
                    std::memcpy(&keep->pipe[2][W * p], &ya[p], sizeof(VD));
                    std::memcpy(&keep->pipe[3][W * p], &yb[p], sizeof(VD));
                    // A pass that started from `keep`'s pipeline read its coefficients from there.
                    if (!coefficientsKept)
                    {
                        for (int n = 0; n < 5; ++n)
                        {
                            std::memcpy(&keep->pipe[4 + n][W * p], &c[p][n], sizeof(VD));
                        }
                    }
                    kx1[p] = ring[3][p];
                    kx2[p] = ring[2][p];
                    ky1[p] = ya[p];
                    ky2[p] = yb[p];
                },
                vectors);
            partner->pipePartner = nullptr;
            keep->pipePartner = partner;
            lowA = mayFlush(ya);
            lowB = mayFlush(yb);
            steps(last, last + ((kBusyFirst + 3) & ~3), std::true_type());
        }
        if (tapping)
        {
            tapLanes.Store(*taps[0], *taps[1]);
        }
        Each(
            [&](auto p)
            {
                if constexpr (ThenDrain)
                {
                    y1[p] = ky1[p];
                    y2[p] = ky2[p];
                    x1[p] = kx1[p];
                    x2[p] = kx2[p];
                }
                else
                {
                    y1[p] = ya[p];
                    y2[p] = yb[p];
                    x1[p] = ring[3][p];
                    x2[p] = ring[2][p];
                }
                activeBefore[p] = VL{} - 1;
            },
            vectors);
    }

    /**
     * Both channels with S sections, from step `first` (0 with a carried pipeline) to the block's end, a
     * multiple of four: the busy steps, the pipeline into `a` for the next block beside `b`, and the drain;
     * the states back to the lanes with what the steps know of them. The taps are fed as the results are
     * written. `piped`: the pass was built from the pipeline in `a`. `Inline`: the steps in the caller, as
     * the carried block runs them: called, they took the vectors the constructor had just loaded through
     * the stack on the way in and the states on the way out, which on AVX2 cost a fifth or more of a 16-frame
     * block.
     */
    template <bool Inline = false>
    __attribute__((always_inline)) void RunKept(CBiquadCascade::SLanes& a, CBiquadCascade::SLanes& b,
                                                int32_t first, bool piped)
    {
        if (a.tap != nullptr && b.tap != nullptr)
        {
            taps[0] = a.tap;
            taps[1] = b.tap;
        }
        if constexpr (Inline)
        {
            InlineBusySteps<true, true>(first, count, &a, &b, piped);
        }
        else
        {
            BusySteps<true, true>(first, count, &a, &b, piped);
        }
        StoreStates(a.s, b.s, true);
        const bool finite = StatesFinite();
        a.statesFinite = finite;
        b.statesFinite = finite;
    }

    /** From here to the block's end every section has its sample in the block. */
    static constexpr int32_t kBusyFirst = 2 * (S - 1);
    /** The steps from kBusyFirst on that BusySteps runs: a multiple of four. */
    static int32_t BusyCount(int32_t frames)
    {
        return frames > kBusyFirst ? (frames - kBusyFirst) & ~3 : 0;
    }

    /** Steps first .. last - 1 with every section inside the block. */
    void Busy(int32_t first, int32_t last)
    {
        if (sections[0] == S && sections[1] == S)
        {
            BusySteps<true>(first, last);
        }
        else
        {
            BusySteps<false>(first, last);
        }
    }

    /** The whole block with masks: for blocks too short for a busy step. */
    void RunMasked()
    {
        MaskedSteps(0, count + 2 * (S - 1));
    }
};
} // namespace
