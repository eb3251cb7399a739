/*
 * Runs audio blocks through a complete effect wrapped around a test product and checks both the
 * samples and the way the product was called. Parameters go in through setParameter or the
 * dispatcher, each block then passes through the replacing or the adding call, and the product's
 * counters and recorded values show which processing form was used. The tests cover ramps,
 * silence, bypass blends, slicing of large blocks, output reports to the host, exceptions, threads
 * and latency. Order matters in most of them: settings made while suspended apply at once, whereas
 * changes made after the resume ramp, blend or wait.
 */
#include "plugin/vst/tests/EffectTestSupport.h"

#include "generations/older/OlderProfiles.h"
#include "plugin/vst/CreatePluginEffect.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>

using namespace effect_test;

// lastRows tells how many value rows the product got with a block. A steady block has none, the
// block after a change has two (the old value and the slope's end), the next has one that settles
// the target, and then there are none again.
TEST_F(EffectFixture, AChangeRampsAcrossOneBlock)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    // A value of 1 resumes the effect and 0 suspends it. Changes made after this point ramp
    // instead of applying at once.
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 0);

    effect->setParameter(1, 0.625f); // 10 dB
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 2);
    EXPECT_FLOAT_EQ(product->firstGainDb, 0.0f);
    // The ramp spans 100 samples from 0 dB, so the last sample, number 99, stands at 9.9 dB. The
    // full 10 dB is first reached in the following block, which is why that block still carries a
    // row.
    EXPECT_NEAR(product->lastGainDb, 10.0f * 99.0f / 100.0f, 1e-4);
    EXPECT_NEAR(blocks.outLeft[0], 0.5f, 1e-6);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 1);
    EXPECT_NEAR(blocks.outLeft[50], 0.5f * Db(10.0f), 1e-5);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 0);
    EXPECT_NEAR(blocks.outRight[99], 0.5f * Db(10.0f), 1e-5);
}

TEST_F(EffectFixture, SilentBlocksGoThroughProcessSilence)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    // The limit lies on the magnitude: 1e-10 of either sign still counts as silence, 2e-10 does
    // not.
    struct Case
    {
        float value;
        bool silent;
    } cases[] = {{0.0f, true}, {1e-10f, true}, {-1e-10f, true}, {2e-10f, false}};
    for (const Case& c : cases)
    {
        Blocks blocks(64, 0.0f);
        // One sample in the middle of a block of zeros decides the case, so the test for silence
        // has to look past the first samples.
        blocks.left[33] = c.value;
        const int silent = product->silenceCalls;
        blocks.Run(effect);
        EXPECT_EQ(product->silenceCalls - silent, c.silent ? 1 : 0) << c.value;
    }
}

// Without a crossfade, a replacing block with sound in which nothing ramps reaches the product's held form
// on the host's buffers; ramps, silence, bypass, the adding call and blocks larger than announced take the
// other forms, and the samples are the same either way.
TEST_F(EffectFixture, SteadyBlocksReachTheProductsHeldForm)
{
    // This profile has no crossfade, which is why the bypass at the end of the test takes effect
    // at once, without a blended block.
    m_services.profile = &older::DecemberProfile;
    auto* product = new CTestProduct;
    product->heldForm = true;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effSetBlockSize, 0, 100, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    struct SForms
    {
        int held, process, silence;
    };
    // Runs one block and returns how often each form was called for it. Taking differences keeps
    // the cases independent of the calls made before them.
    auto run = [&](Blocks& b)
    {
        const SForms before{product->heldCalls, product->processCalls, product->silenceCalls};
        b.Run(effect);
        return SForms{product->heldCalls - before.held, product->processCalls - before.process,
                      product->silenceCalls - before.silence};
    };
    auto expect = [](const SForms& forms, int held, int process, int silence, const char* what)
    {
        EXPECT_EQ(forms.held, held) << what;
        EXPECT_EQ(forms.process, process) << what;
        EXPECT_EQ(forms.silence, silence) << what;
    };
    expect(run(blocks), 1, 0, 0, "steady");
    EXPECT_FLOAT_EQ(blocks.outLeft[99], 0.5f);

    effect->setParameter(1, 0.625f); // 10 dB, ramped across the next block
    expect(run(blocks), 0, 1, 0, "ramp");
    // The ramp is over, but this block still carries the single row that settles the new value, so
    // it is not yet steady.
    expect(run(blocks), 0, 1, 0, "the block after the ramp");
    expect(run(blocks), 1, 0, 0, "steady again");
    EXPECT_NEAR(blocks.outRight[0], 0.5f * Db(10.0f), 1e-5);

    Blocks silence(100, 0.0f);
    expect(run(silence), 0, 0, 1, "silence");
    Blocks larger(150);
    // 150 samples against an announced 100 need two slices. Nothing ramps here, yet the slices go
    // through Process and not the held form.
    expect(run(larger), 0, 2, 0, "a block larger than announced");
    EXPECT_NEAR(larger.outLeft[149], 0.5f * Db(10.0f), 1e-5);

    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    // Starting from 1.0 makes adding visible: a call that overwrote the buffer would lose the 1.0
    // in the sum checked below.
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    const int held = product->heldCalls;
    e->process(e, in, out, 100);
    EXPECT_EQ(product->heldCalls, held) << "adding";
    EXPECT_NEAR(blocks.outLeft[50], 1.0f + 0.5f * Db(10.0f), 1e-5);

    effect->setParameter(0, 1.0f); // bypass
    // Bypassed without a crossfade, the product is not called in any form and the input's 0.5
    // comes out unchanged.
    expect(run(blocks), 0, 0, 0, "bypassed");
    EXPECT_FLOAT_EQ(blocks.outLeft[10], 0.5f);
}

// With a crossfade the held form takes the steady blocks while the crossfader rests on the product; the
// blends of a bypass and the bypassed blocks go through the crossfader.
TEST_F(EffectFixture, CrossfadedSteadyBlocksReachTheHeldFormOnlyOutsideTheBlends)
{
    auto* product = new CTestProduct;
    product->heldForm = true;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    // Set before the resume, so the first block finds the gain already in place. After the resume
    // the same change would ramp and send the first two blocks through Process.
    effect->setParameter(1, 0.625f); // +10 dB while suspended
    e->dispatcher(e, effSetBlockSize, 0, 100, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    // Runs the given number of blocks and returns the held calls and the Process calls they
    // caused, in that order.
    auto forms = [&](int count)
    {
        const int held = product->heldCalls;
        const int process = product->processCalls;
        for (int b = 0; b < count; ++b)
        {
            blocks.Run(effect);
        }
        return std::make_pair(product->heldCalls - held, product->processCalls - process);
    };
    EXPECT_EQ(forms(2), std::make_pair(2, 0)) << "settled on the product";
    effect->setParameter(0, 1.0f); // bypass: a blend of 441 samples
    // 441 samples in blocks of 100 touch five blocks: four whole ones and 41 samples of the fifth.
    // The fifth therefore still counts as blending.
    EXPECT_EQ(forms(5), std::make_pair(0, 5)) << "blending out";
    // Checks the held calls alone; whether Process runs during a bypass is left open here.
    EXPECT_EQ(forms(2).first, 0) << "bypassed";
    EXPECT_FLOAT_EQ(blocks.outLeft[50], 0.5f);
    effect->setParameter(0, 0.0f);
    EXPECT_EQ(forms(5), std::make_pair(0, 5)) << "blending in";
    EXPECT_EQ(forms(2), std::make_pair(2, 0)) << "settled again";
    EXPECT_NEAR(blocks.outLeft[50], 0.5f * Db(10.0f), 1e-5);
}

TEST_F(EffectFixture, BypassBlendsToDryIn441SamplesAndBack)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    effect->setParameter(1, 0.625f); // +10 dB while suspended
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(1000, 0.1f);
    blocks.Run(effect);
    // 10 dB is a factor of about 3.16, so the product's side of the blend stands at 0.316 and the
    // dry side at 0.1.
    EXPECT_NEAR(blocks.outLeft[999], 0.1f * Db(10.0f), 1e-5);

    effect->setParameter(0, 1.0f);
    blocks.Run(effect);
    // The blend ends after 441 samples (10 ms at 44.1 kHz): dry from then on.
    EXPECT_GT(blocks.outLeft[0], 0.1f * 1.5f);
    // Index of the first sample that equals the dry input within rounding. It stays -1 if the
    // blend never ends, which fails the comparison with 441.
    int firstDry = -1;
    for (int i = 0; i < 1000; ++i)
    {
        if (std::fabs(blocks.outLeft[i] - 0.1f) < 1e-7f)
        {
            firstDry = i;
            break;
        }
    }
    EXPECT_NEAR(firstDry, 441, 1);
    // Monotonic blend.
    for (int i = 1; i < 441; ++i)
    {
        // The gain is above 1, so the blend to dry can only fall. The 1e-7 allows for rounding.
        EXPECT_LE(blocks.outLeft[i], blocks.outLeft[i - 1] + 1e-7f);
    }
    EXPECT_EQ(blocks.outRight[999], 0.1f);

    // Switching back during a blend reverses it from where it stands: no jump.
    effect->setParameter(0, 0.0f);
    // 100 samples are fewer than the blend's 441, so the next switch arrives while the blend is
    // under way.
    Blocks half(100, 0.1f);
    half.Run(effect);
    effect->setParameter(0, 1.0f);
    Blocks next(100, 0.1f);
    next.Run(effect);
    // The two ends of the blend lie about 0.216 apart, so a blend that restarted from the
    // product's end would miss the 0.01 tolerance by far.
    EXPECT_NEAR(next.outLeft[0], half.outLeft[99], 0.01f);
}

TEST_F(EffectFixture, AccumulatingProcessAdds)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(256, 0.25f);
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    e->process(e, in, out, 256);
    // The left side started at 1.0 and gains 0.25. The right side was not filled, so it ends at
    // 0.25 alone.
    EXPECT_FLOAT_EQ(blocks.outLeft[17], 1.25f);
    EXPECT_FLOAT_EQ(blocks.outRight[17], 0.25f);
}

TEST_F(EffectFixture, ProductsWithoutOutputsPassTheirInputThrough)
{
    CVSTEffect* effect = Make(new CTestProduct(2, 0));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(32, 0.0f);
    for (int i = 0; i < 32; ++i)
    {
        // The channels differ in sign and slope and every sample differs from its neighbour, so
        // swapped channels or shifted samples would show. The comparison below is exact, as
        // passing through must not alter a bit.
        blocks.left[i] = 0.01f * i;
        blocks.right[i] = -0.02f * i;
    }
    blocks.Run(effect);
    EXPECT_EQ(blocks.outLeft, blocks.left);
    EXPECT_EQ(blocks.outRight, blocks.right);
}

// Parameter 4 is the product's output. It is reported to the host when its value changes, not once
// per block, and changes made during a bypass are held back.
TEST_F(EffectFixture, SteadyOutputsAreReportedOnceAndNotWhileBypassed)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    product->level = -17.3f; // not exact after the normalised round trip
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    // The resume itself reports the first value, before any audio has run.
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 1);
    Blocks blocks(2205);
    for (int i = 0; i < 10; ++i)
    {
        blocks.Run(effect);
    }
    // Ten blocks with the same level add no report. Comparing the level with its value after the
    // round trip would see a difference each time and report again.
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 1);

    product->level = -3.0f;
    blocks.Run(effect);
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 2);
    effect->setParameter(0, 1.0f);
    product->level = -6.0f;
    for (int i = 0; i < 3; ++i)
    {
        blocks.Run(effect);
    }
    // The level moved from -3 to -6, yet three bypassed blocks leave the count at 2.
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 2);
}

TEST_F(EffectFixture, OutputsOutsideTheirRangeReachTheHostLimited)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(2205);
    // Above the range gives 1, below it gives 0, and a NaN gives 0 as well. The -30 comes last to
    // show that the output recovers after a NaN.
    const float levels[] = {12.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), -30.0f};
    const float expected[] = {1.0f, 0.0f, 0.0f, 0.5f};
    for (size_t i = 0; i < 4; ++i)
    {
        product->level = levels[i];
        blocks.Run(effect);
        EXPECT_FLOAT_EQ(expected[i], effect->getParameter(4)) << levels[i];
    }
    for (const EffectHostCall& call : g_calls)
    {
        if (call.opcode == audioMasterAutomate)
        {
            // Looks at every value the host was sent, not just the last one of each block. A NaN
            // would fail too, since both comparisons are false for it.
            EXPECT_TRUE(call.opt >= 0.0f && call.opt <= 1.0f) << call.index << " " << call.opt;
        }
    }
}

// Hosts automate from their own threads while the audio thread runs; run under ThreadSanitizer too.
TEST_F(EffectFixture, ParametersChangeFromAnotherThreadWhileProcessing)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            char text[64];
            for (int i = 0; i < 3000; ++i)
            {
                // Cycles through parameters 1 to 3 with values from 0 to 0.99. Bypass at 0 and the
                // output at 4 are not set, so no blend disturbs the final check.
                effect->setParameter(1 + i % 3, static_cast<float>(i % 100) / 100.0f);
                // Reads the output parameter while the audio thread may be updating it.
                effect->getParameter(4);
                effect->getParameterDisplay(1, text);
            }
            done = true;
        });
    Blocks blocks(64, 0.25f);
    int processed = 0;
    // At least one block, however the threads are scheduled.
    do
    {
        blocks.Run(effect);
        ++processed;
    } while (!done.load());
    automation.join();
    // Set after the join, so no other thread can change it any more. The first block ramps to 0 dB
    // from wherever the automation stopped, and the second is steady and can be checked.
    effect->setParameter(1, 0.5f); // 0 dB
    blocks.Run(effect);
    blocks.Run(effect);
    EXPECT_GT(processed, 0);
    EXPECT_NEAR(blocks.outLeft[63], 0.25f, 1e-6);
    EXPECT_NEAR(blocks.outRight[0], 0.25f, 1e-6);
}

namespace
{
/** A product that throws where the test asks it to. */
class CThrowingProduct : public CTestProduct
{
public:
    enum class EWhere
    {
        Nowhere,
        Pins,
        Process,
        TailSize
    };
    explicit CThrowingProduct(EWhere where) : m_where(where) {}
    const IPinsInfo& GetPins() const override
    {
        if (m_where == EWhere::Pins)
        {
            throw std::runtime_error("pins");
        }
        return CTestProduct::GetPins();
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        if (m_where == EWhere::Process)
        {
            throw std::bad_alloc();
        }
        CTestProduct::Process(inputs, outputs, count, sources);
    }
    int32_t GetTailSize() const override
    {
        if (m_where == EWhere::TailSize)
        {
            // An int is not derived from std::exception, so a handler for that type alone would
            // let it through.
            throw 7;
        }
        return 5;
    }

private:
    EWhere m_where;
};
} // namespace

TEST_F(EffectFixture, NoExceptionCrossesAnEntryPoint)
{
    using EWhere = CThrowingProduct::EWhere;
    // The pins are needed while the effect is being built, so this failure ends in a null effect
    // instead of an exception.
    EXPECT_EQ(CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::Pins), EffectHost, 1, nullptr, 20.0,
                                 nullptr, m_services),
              nullptr);

    AEffect* e = CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::TailSize), EffectHost, 1, nullptr,
                                    20.0, nullptr, m_services);
    ASSERT_NE(e, nullptr);
    // The failed query yields 0, not the 5 the product would return, and the effect can still be
    // closed normally.
    EXPECT_EQ(e->dispatcher(e, effGetTailSize, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);

    e = CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::Process), EffectHost, 1, nullptr, 20.0,
                           nullptr, m_services);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left(64, 0.5f), right(64, 0.5f);
    float* channels[2] = {left.data(), right.data()};
    // Input and output share the same buffers, and Process throws in both calls. The samples are
    // not checked; the test is that both calls return and that the effect still closes.
    e->processReplacing(e, channels, channels, 64);
    e->process(e, channels, channels, 64);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

namespace
{
/** Records the announced largest block and the largest block the effect handed over. */
class CBlockSizeProbe : public CTestProduct
{
public:
    // Passes the size on to the base class before noting it, so the product stays prepared as
    // usual.
    void SetMaxBlockSize(int32_t count) override
    {
        CTestProduct::SetMaxBlockSize(count);
        announced = count;
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        largest = std::max(largest, count);
        CTestProduct::Process(inputs, outputs, count, sources);
    }
    int32_t announced = 0;
    int32_t largest = 0;
};
} // namespace

// The announced size is the most the product may be handed at once. Larger host blocks are cut
// into slices, and a ramp has to run across the whole host block, not start again in each slice.
TEST_F(EffectFixture, BlocksLargerThanAnnouncedRunInSlicesWithTheRampGoingOn)
{
    auto* product = new CBlockSizeProbe;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effSetBlockSize, 0, 64, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    Blocks blocks(1000);
    blocks.Run(effect);

    effect->setParameter(1, 0.625f); // 0 dB to 10 dB across the next block
    // Reset so that the maximum covers the ramped block alone.
    product->largest = 0;
    const int before = product->processCalls;
    blocks.Run(effect);
    EXPECT_EQ(product->largest, 64);
    // 1000 samples make 15 slices of 64, which is 960, and one of 40.
    EXPECT_EQ(product->processCalls - before, 16);
    // Samples 63, 64 and 65 straddle the first slice edge. Sample 500 should stand at 5 dB; a ramp
    // restarted in each slice would already bring sample 63 close to 10 dB instead of 0.63 dB.
    for (int32_t i : {0, 63, 64, 65, 500, 936, 999})
    {
        EXPECT_NEAR(blocks.outLeft[i], 0.5f * Db(10.0f * i / 1000.0f), 2e-5) << i;
    }
    blocks.Run(effect);
    EXPECT_NEAR(blocks.outRight[999], 0.5f * Db(10.0f), 1e-5);

    // The accumulating form slices alike and adds.
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    product->largest = 0;
    e->process(e, in, out, 1000);
    EXPECT_EQ(product->largest, 64);
    EXPECT_NEAR(blocks.outLeft[999], 1.0f + 0.5f * Db(10.0f), 1e-5);

    // While running a new size waits for the next resume; larger blocks are sliced meanwhile.
    e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    // Suspending and resuming hands over the size that was waiting.
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 512);

    // Hostile sizes: none means the modules' default, a huge one is bounded.
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetBlockSize, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(product->announced, IDSPModule::kDefaultMaxBlockSize);
    e->dispatcher(e, effSetBlockSize, 0, 1 << 30, nullptr, 0.0f);
    // The effect is suspended, so the bounded size reaches the product at once.
    EXPECT_EQ(product->announced, CVSTEffect::kLargestPreparedBlock);
}

namespace
{
/** A product whose latency is one sample per kilohertz of its rate. */
class CRateLatencyProduct : public CTestProduct
{
public:
    // Cuts the fraction off: 44100 Hz gives 44 samples and 96000 Hz gives 96. Clearing
    // handedGainDb means a value seen later must have been handed over after this call.
    void OnInitialize(const IConstValueArray&) override
    {
        m_latency = static_cast<int32_t>(m_sampleRate / 1000.0);
        ++initializations;
        handedGainDb = 0.0f;
    }
    void SetParameters(const IConstValueArray& values) override
    {
        handedGainDb = values.GetValue(0);
        CTestProduct::SetParameters(values);
    }
    int initializations = 0;
    float handedGainDb = 0.0f;
};
} // namespace

TEST_F(EffectFixture, TheLatencyFollowsTheSampleRateAtOnceAndTheHostHearsOfAChangeWhileRunning)
{
    auto* product = new CRateLatencyProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    EXPECT_EQ(e->initialDelay, 44);
    effect->setParameter(1, 0.625f);

    // Suspended: the rate applies at once, with the current inputs; the host reads the delay itself.
    g_calls.clear();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(e->initialDelay, 96);
    EXPECT_EQ(product->GetSampleRate(), 96000.0);
    // Parameter 0 is the bypass, so parameter 1 is the product's input 0.
    EXPECT_EQ(product->handedGainDb, effect->GetParams().GetCurrentInput(0));
    // Without this, the comparison above could pass with 0 on both sides, although no inputs were
    // handed over after the new initialization.
    EXPECT_NE(product->handedGainDb, 0.0f);
    e->dispatcher(e, effSetBlockSizeAndSampleRate, 0, 512, nullptr, 32000.0f);
    EXPECT_EQ(e->initialDelay, 32);
    const int before = product->initializations;
    // A rate that is not a number is ignored: the product is not initialized again and keeps its
    // 32 samples of delay.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(product->initializations, before);
    EXPECT_EQ(e->initialDelay, 32);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(e->initialDelay, 32);
    // The delay was already 32 before the resume, so there is nothing to tell the host.
    EXPECT_EQ(CountCalls(audioMasterIOChanged), 0);

    // Running: the product keeps its rate until the next resume, which tells the host of the new delay.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(product->GetSampleRate(), 32000.0);
    EXPECT_EQ(e->initialDelay, 32);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(e->initialDelay, 48);
    // The resume moves the delay from 32 to 48 samples, and the host is told exactly once.
    EXPECT_EQ(CountCalls(audioMasterIOChanged), 1);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
}
