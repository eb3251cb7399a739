#include "plugin/dsp/dynamics/CRMSDetector.h"
#include "plugin/dsp/dynamics/CRingBuffer.h"
#include "plugin/dsp/dynamics/DecibelLookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

TEST(CRingBuffer, LengthsBecomePowersOfTwo)
{
    const int32_t requested[] = {0, 1, 2, 3, 4, 5, 1024, 1025};
    const int32_t expected[] = {1, 2, 2, 4, 4, 8, 1024, 2048};
    for (size_t i = 0; i < 8; ++i)
    {
        CRingBuffer ring;
        ring.SetLength(requested[i]);
        EXPECT_EQ(expected[i], ring.GetLength()) << requested[i];
        EXPECT_EQ(expected[i] - 1, ring.GetMask());
    }
    CRingBuffer ring;
    ring.SetLength(4);
    for (int32_t i = 0; i < 6; ++i)
    {
        ring[i] = static_cast<float>(i);
    }
    // Asking again for the same length keeps the storage and what it holds.
    ring.SetLength(3);
    EXPECT_EQ(4.0f, ring[0]);
    const CRingBuffer copy(ring);
    EXPECT_EQ(4, copy.GetLength());
    EXPECT_EQ(4.0f, copy[0]);
    EXPECT_EQ(5.0f, copy[1]);
    EXPECT_EQ(3.0f, copy[3]);
}

TEST(CRMSDetector, WindowsAverageTheirSquaresAndShrinkToTheNewestOnes)
{
    CRMSDetector detector;
    detector.SetCapacity(64);
    detector.SetLength(8.0);
    for (int32_t i = 1; i <= 8; ++i)
    {
        detector.Process(static_cast<float>(i));
    }
    EXPECT_NEAR(std::sqrt((1 + 4 + 9 + 16 + 25 + 36 + 49 + 64) / 8.0), detector.GetRMS(), 1e-5);
    detector.SetLength(4.0);
    EXPECT_EQ(4, detector.GetFilled());
    EXPECT_NEAR(std::sqrt((25 + 36 + 49 + 64) / 4.0), detector.GetRMS(), 1e-5);

    // A fractional window covers its whole samples and divides by the length as set.
    detector.SetLength(2.5);
    EXPECT_NEAR(std::sqrt((49 + 64) / 2.5), detector.GetRMS(), 1e-5);
    detector.SetLength(0.0);
    EXPECT_EQ(0.0f, detector.GetRMS());

    // A constant reads as its magnitude once the window is full, and only then.
    CRMSDetector constant;
    constant.SetCapacity(1024);
    constant.SetLength(100.0);
    for (int32_t i = 0; i < 99; ++i)
    {
        constant.Process(-0.5f);
    }
    EXPECT_LT(constant.GetRMS(), 0.5f);
    for (int32_t i = 0; i < 1000; ++i)
    {
        constant.Process(-0.5f);
    }
    EXPECT_NEAR(0.5f, constant.GetRMS(), 1e-6f);
}

TEST(CRMSDetector, RecoversExactlyAfterNonFiniteAndHugeInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 1e18f})
    {
        SCOPED_TRACE(bad);
        CRMSDetector detector;
        detector.SetCapacity(512);
        detector.SetLength(100.0);
        for (int32_t i = 0; i < 300; ++i)
        {
            detector.Process(0.1f);
        }
        for (int32_t i = 0; i < 64; ++i)
        {
            detector.Process(bad);
        }
        EXPECT_TRUE(std::isfinite(detector.GetRMS()));
        // Two windows later no trace of the burst is left.
        for (int32_t i = 0; i < 200; ++i)
        {
            detector.Process(0.001f);
        }
        EXPECT_NEAR(0.001f, detector.GetRMS(), 1e-8f);
    }
}

TEST(CRMSDetector, ResetEmptiesTheWindowWithoutTouchingTheRing)
{
    CRMSDetector detector;
    detector.SetCapacity(256);
    detector.SetLength(10.0);
    for (int32_t i = 0; i < 50; ++i)
    {
        detector.Process(1.0f);
    }
    detector.Reset();
    EXPECT_EQ(0.0f, detector.GetRMS());
    for (int32_t i = 0; i < 10; ++i)
    {
        detector.Process(0.25f);
    }
    EXPECT_NEAR(0.25f, detector.GetRMS(), 1e-7f);
    // A window asked beyond the ring is cut below its length.
    detector.SetLength(1e9);
    EXPECT_EQ(255, detector.GetWindow());
}

// A ring that grows or shrinks off the audio thread keeps the window's squares: the readings go on bit for
// bit as from a ring long enough from the start, and a shrink cuts only what no longer fits.
TEST(CRMSDetector, ARingResizedMidStreamKeepsItsWindow)
{
    CRMSDetector reference;
    reference.SetCapacity(4096);
    reference.SetLength(300.5);
    CRMSDetector resized;
    resized.SetCapacity(302);
    resized.SetLength(300.5);
    const int32_t lengths[] = {302, 1000, 302, 517, 303, 4096};
    uint32_t seed = 5;
    for (int32_t round = 0; round < 6; ++round)
    {
        resized.SetCapacity(lengths[round]);
        resized.SetLength(300.5);
        ASSERT_EQ(300, resized.GetWindow()) << round;
        for (int32_t i = 0; i < 777; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float x = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f) - 0.5f;
            reference.Process(x);
            resized.Process(x);
            ASSERT_EQ(reference.GetRMS(), resized.GetRMS()) << round << " " << i;
        }
    }
    // Too short for the window: the newest squares stay, the window is cut below the ring.
    resized.SetCapacity(101);
    EXPECT_EQ(100, resized.GetWindow());
    reference.SetLength(100.0);
    EXPECT_EQ(reference.GetRMS(), resized.GetRMS());
    const CRMSDetector copy(resized);
    EXPECT_EQ(resized.GetRMS(), copy.GetRMS());
}

// The block forms read what Process and GetRMS read after every sample, bit for bit: across ring wraps,
// the restarting sum, a window cut between blocks, an empty window, huge and non-finite squares, and two
// detectors in one loop whose windows differ.
TEST(CRMSDetector, BlockAndPairFormsMatchSampleBySample)
{
    std::vector<float> a(5000), b(5000);
    uint32_t seed = 9u;
    for (size_t i = 0; i < a.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        a[i] = i % 997 == 5 ? std::numeric_limits<float>::infinity() : (i % 1409 == 7 ? 1e30f : white);
        b[i] = i % 1201 == 3 ? std::numeric_limits<float>::quiet_NaN()
                             : (i > 3000 ? 1e-30f * white : 0.3f * white);
    }
    CRMSDetector single[2], block[2], paired[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        for (CRMSDetector* d : {&single[k], &block[k], &paired[k]})
        {
            d->SetCapacity(k == 0 ? 256 : 64);
            d->SetLength(k == 0 ? 100.5 : 63.0);
        }
    }
    const int32_t sizes[] = {1, 300, 7, 512, 64, 1000};
    std::vector<float> reference[2], blockRms[2], pairRms[2];
    size_t first = 0;
    for (int32_t round = 0; first < a.size(); ++round)
    {
        const size_t n = std::min<size_t>(static_cast<size_t>(sizes[round % 6]), a.size() - first);
        if (round == 3)
        {
            for (CRMSDetector* d : {&single[0], &block[0], &paired[0]})
            {
                d->SetLength(40.0);
            }
        }
        if (round == 5)
        {
            for (CRMSDetector* d : {&single[1], &block[1], &paired[1]})
            {
                d->SetLength(0.0);
            }
        }
        const float* in[2] = {a.data() + first, b.data() + first};
        for (int32_t k = 0; k < 2; ++k)
        {
            reference[k].resize(n);
            blockRms[k].resize(n);
            pairRms[k].resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                single[k].Process(in[k][i]);
                reference[k][i] = single[k].GetRMS();
            }
            block[k].ProcessBlock(in[k], static_cast<int32_t>(n), blockRms[k].data());
        }
        CRMSDetector::ProcessPair(paired[0], in[0], pairRms[0].data(), paired[1], in[1], pairRms[1].data(),
                                  static_cast<int32_t>(n));
        for (int32_t k = 0; k < 2; ++k)
        {
            for (size_t i = 0; i < n; ++i)
            {
                ASSERT_EQ(0, std::memcmp(&reference[k][i], &blockRms[k][i], sizeof(float)))
                    << k << " at " << first + i;
                ASSERT_EQ(0, std::memcmp(&reference[k][i], &pairRms[k][i], sizeof(float)))
                    << k << " at " << first + i;
            }
        }
        first += n;
    }
    // Without an output array the state moves on all the same.
    block[0].ProcessBlock(a.data(), 100, nullptr);
    for (size_t i = 0; i < 100; ++i)
    {
        single[0].Process(a[i]);
    }
    EXPECT_EQ(single[0].GetRMS(), block[0].GetRMS());
}

// Two detectors in lockstep read as Process and GetRMS after every sample, bit for bit, in runs of every
// length up to a whole run: while the windows fill, across the second sum's restarts and ring wraps, with
// a ring barely longer than the window (the run's squares reach the slots it takes away), with runs longer
// than the window, after the window grew (part full, its second sum just restarted) or the ring shrank
// below it mid-stream, and on samples whose squares flush.
TEST(CRMSDetector, LockstepPairsMatchSampleBySample)
{
    struct SCase
    {
        const char* name;
        int32_t capacity;
        double window;
        /** From round 9 on: a new ring length and window (0: none). */
        int32_t laterCapacity;
        double laterWindow;
    };
    const SCase cases[] = {{"long ring", 4096, 300.5, 0, 0.0},
                           {"ring of the window", 52, 50.0, 0, 0.0},
                           {"window below a run", 40, 20.25, 0, 0.0},
                           {"window grown mid-stream", 400, 100.0, 400, 250.5},
                           {"ring shrunk mid-stream", 400, 200.0, 120, 200.0}};
    const int32_t runs[] = {1, 128, 7, 100, 64, 128, 3, 128, 77};
    for (const SCase& c : cases)
    {
        CRMSDetector single[2], paired[2];
        for (int32_t k = 0; k < 2; ++k)
        {
            for (CRMSDetector* d : {&single[k], &paired[k]})
            {
                d->SetCapacity(c.capacity);
                d->SetLength(c.window);
            }
        }
        uint32_t seed = 3u;
        float samples[2 * CRMSDetector::TLockstepPair<true>::kRunLength];
        float rms[2 * CRMSDetector::TLockstepPair<true>::kRunLength];
        for (int32_t round = 0; round < 40; ++round)
        {
            if (round == 9 && c.laterCapacity > 0)
            {
                for (CRMSDetector* d : {&single[0], &single[1], &paired[0], &paired[1]})
                {
                    d->SetCapacity(c.laterCapacity);
                    d->SetLength(c.laterWindow);
                }
            }
            ASSERT_TRUE(CRMSDetector::InLockstep(paired[0], paired[1])) << c.name;
            const int32_t n = runs[round % 9];
            // Some runs so quiet that their squares are subnormal (and count as 0).
            const float scale = round % 5 == 4 ? 1e-20f : 1.0f;
            for (int32_t i = 0; i < 2 * n; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                samples[i] = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) *
                             (i % 2 == 0 ? scale : 0.01f * scale);
            }
            // Every other run keeps no sums; the state moves on all the same.
            auto runPair = [&](auto sums)
            {
                CRMSDetector::TLockstepPair<decltype(sums)::value> run(paired[0], paired[1], samples, n);
                auto state = run.Begin();
                for (int32_t i = 0; i < n; ++i)
                {
                    run.Step(state, i);
                }
                run.Keep(state);
                run.Finish(decltype(sums)::value ? rms : nullptr);
            };
            const bool sums = round % 2 == 0;
            if (sums)
            {
                runPair(std::true_type());
            }
            else
            {
                runPair(std::false_type());
            }
            for (int32_t i = 0; i < n; ++i)
            {
                for (int32_t k = 0; k < 2; ++k)
                {
                    single[k].Process(samples[2 * i + k]);
                    const float expected = single[k].GetRMS();
                    if (sums)
                    {
                        ASSERT_EQ(0, std::memcmp(&expected, &rms[2 * i + k], sizeof(float)))
                            << c.name << ", detector " << k << ", round " << round << " sample " << i;
                    }
                }
            }
            for (int32_t k = 0; k < 2; ++k)
            {
                ASSERT_EQ(single[k].GetRMS(), paired[k].GetRMS()) << c.name << " " << k << " " << round;
                ASSERT_EQ(single[k].GetFilled(), paired[k].GetFilled()) << c.name << " " << k << " " << round;
            }
        }
        // The detectors go on one by one exactly where the sample-by-sample ones are.
        for (int32_t i = 0; i < 500; ++i)
        {
            const float x = 0.001f * static_cast<float>(i % 37);
            for (int32_t k = 0; k < 2; ++k)
            {
                single[k].Process(x);
                paired[k].Process(x);
                ASSERT_EQ(single[k].GetRMS(), paired[k].GetRMS()) << c.name << " " << k << " " << i;
            }
        }
    }
}

TEST(DecibelLookups, ClampTheirInputsAndMapNonFiniteToTheLowestPoint)
{
    EXPECT_NEAR(1e6f, LookupFromdB(200.0f), 10.0f);
    EXPECT_NEAR(1e-6f, LookupFromdB(-500.0f), 1e-9f);
    EXPECT_NEAR(1e-6f, LookupFromdB(std::numeric_limits<float>::quiet_NaN()), 1e-9f);
    EXPECT_NEAR(1.0f, LookupFromdB(0.0f), 1e-5f);
    EXPECT_NEAR(10.0f, LookupTodBMid(10.0f), 1e-4f);
    EXPECT_NEAR(0.0f, LookupTodBMid(0.5f), 1e-6f);
    EXPECT_NEAR(60.0f, LookupTodBHigh(5000.0f), 1e-4f);
    EXPECT_NEAR(0.0f, LookupTodBHigh(std::numeric_limits<float>::infinity()), 1e-6f);
    // Between points the tables stay close to the exact conversions.
    for (float db = -119.0f; db < 119.0f; db += 3.7f)
    {
        EXPECT_NEAR(1.0, LookupFromdB(db) / std::pow(10.0, db / 20.0), 2e-4) << db;
    }
    // Linear interpolation errs by at most h^2/8 |f''| = (999/2047)^2 / 8 * 8.69 / x^2 dB.
    for (float x = 1.0f; x < 999.0f; x *= 1.37f)
    {
        EXPECT_NEAR(20.0 * std::log10(x), LookupTodBHigh(x), 0.26 / (x * x) + 1e-4) << x;
    }
}
