#include "plugin/vst/tests/EffectTestSupport.h"

#include "core/IListener.h"
#include "core/INotifier.h"
#include "params/IMIDICCSetting.h"
#include "params/IParamFunction.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/vst/CreatePluginEffect.h"

#include <fstream>
#include <limits>

using namespace effect_test;

TEST_F(EffectFixture, ConstructionReportsParametersChannelsProgramsAndFlags)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    EXPECT_EQ(e->numParams, 1 + 3 + 1);
    EXPECT_EQ(e->numPrograms, 16); // "Flat" and "Loud" are untagged: max(2 + 1, 16)
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(effect->GetPollPeriod(), 2205);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(effect->GetPollPeriod(), 2205);

    // Without factory.presets: the default program, the untagged presets, then user slots.
    EXPECT_EQ(ProgramName(effect, 0), "Default");
    EXPECT_EQ(ProgramName(effect, 1), "Flat");
    EXPECT_EQ(ProgramName(effect, 2), "Loud");
    EXPECT_EQ(ProgramName(effect, 3), "User");
    EXPECT_EQ(ProgramName(effect, 15), "User");

    char name[64] = {};
    effect->getEffectName(name);
    EXPECT_STREQ(name, "Test Product With A Lon"); // cut to 23 characters
    effect->getVendorString(name);
    EXPECT_STREQ(name, "Torvane Audio");
    EXPECT_EQ(effect->getVendorVersion(), 1000);
    EXPECT_STREQ(effect->GetClassID(), "{17E62F0F-8256-4134-B8C9-09F76D601328}");
}

TEST_F(EffectFixture, ProgramCountFollowsTheProductsPresets)
{
    EXPECT_EQ(Make(new CTestProduct(2, 2, 18))->getAeffect()->numPrograms, 21);
}

TEST_F(EffectFixture, ChannelCountsFallBackToTheOtherSide)
{
    struct Case
    {
        int32_t pinsIn, pinsOut, hostIn, hostOut;
    } cases[] = {{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 1, 1, 1}, {1, 2, 1, 2}};
    for (const Case& c : cases)
    {
        AEffect* e = Make(new CTestProduct(c.pinsIn, c.pinsOut))->getAeffect();
        EXPECT_EQ(e->numInputs, c.hostIn);
        EXPECT_EQ(e->numOutputs, c.hostOut);
    }
}

TEST_F(EffectFixture, HostParametersMapToTheProductsInputsAndOutputs)
{
    CVSTEffect* effect = Make();
    EXPECT_EQ(Name(effect, 0), "Bypass");
    EXPECT_EQ(Name(effect, 1), "Gain");
    EXPECT_EQ(Name(effect, 4), "OUT:Level");
    EXPECT_EQ(Name(effect, 5), "Unknown");
    EXPECT_EQ(Name(effect, -1), "Unknown");

    effect->setParameter(0, 0.5f);
    EXPECT_FALSE(effect->GetParams().IsBypassed());
    EXPECT_EQ(Display(effect, 0), "Off");
    effect->setParameter(0, 0.5000001f);
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    EXPECT_EQ(Display(effect, 0), "On");
    EXPECT_EQ(effect->getParameter(0), 1.0f);

    effect->setParameter(1, 0.75f); // -40..40 dB
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 20.0f);
    EXPECT_EQ(Display(effect, 1), "20.00000 dB");
    char label[64] = {};
    effect->getParameterLabel(1, label);
    EXPECT_STREQ(label, "dB");

    // An empty range: every value normalises to 0 and reads back as the minimum.
    effect->setParameter(3, 0.8f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(2), 5.0f);
    EXPECT_EQ(effect->getParameter(3), 0.0f);

    // Host values are clamped into 0..1; a NaN keeps the value (through automation as well).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    effect->setParameter(1, nan);
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.75f);
    effect->setParameter(1, -1e30f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), -40.0f);
    g_calls.clear();
    effect->setParameterAutomated(1, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 40.0f);
    ASSERT_EQ(CountCalls(audioMasterAutomate, 1), 1);
    EXPECT_EQ(g_calls.back().opt, 1.0f);
    effect->setParameter(0, nan);
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    effect->setParameter(1, 0.75f);

    // Negative and too large indexes change nothing.
    effect->setParameter(-1, 1.0f);
    effect->setParameter(99, 1.0f);
    EXPECT_EQ(effect->getParameter(-1), 0.0f);
    EXPECT_EQ(effect->getParameter(99), 0.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.75f);
}

TEST_F(EffectFixture, ChangedInputReachesASuspendedProductAtOnce)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    product->level = -12.0f;
    const int before = product->setParameterCalls;
    effect->setParameter(1, 0.25f);
    EXPECT_EQ(product->setParameterCalls, before + 1);
    // The output binding heard about the product's new output (the host was not told).
    EXPECT_FLOAT_EQ(effect->getParameter(4), 48.0f / 60.0f);
    EXPECT_EQ(CountCalls(audioMasterAutomate), 0);
}

/** Counts the host's reads of parameter values. */
class CCountingEffect : public CVSTEffect
{
public:
    using CVSTEffect::CVSTEffect;
    float getParameter(int32_t index) override
    {
        ++reads;
        return CVSTEffect::getParameter(index);
    }
    int reads = 0;
};

// The plug-in side reads a value in its own units from the table, not through the host's read: an input as
// it was set (no trip through 0..1 and back, which would not give 7.3 again), an output as the module
// reported it, even above the range the host's value is limited to.
TEST_F(EffectFixture, BindingsReadTheUnitValuesTheTableHolds)
{
    auto* product = new CTestProduct;
    product->Initialize(44100.0, nullptr, true);
    auto* effect = new CCountingEffect(product, EffectHost, nullptr, 20.0, nullptr, nullptr, m_services);
    m_effects.push_back(effect);
    CHostParamBinding& gain = *effect->GetParams().GetInputBindings().GetBinding(1);
    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);

    const std::string chunk = "<Preset><inputParams><param0>7.3</param0></inputParams></Preset>";
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()), true), 1);
    effect->reads = 0;
    EXPECT_EQ(gain.GetValue(), 7.3f);
    EXPECT_EQ(effect->reads, 0);

    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    product->level = 6.0f; // -60..0 dB
    Blocks(2205).Run(effect);
    EXPECT_EQ(effect->getParameter(4), 1.0f);
    effect->reads = 0;
    EXPECT_EQ(level.GetValue(), 6.0f);
    EXPECT_EQ(effect->reads, 0);
}

// Curves cost a copy per refresh: the effect brings them up to date only while something reads them.
TEST_F(EffectFixture, CurvesAreRefreshedOnlyWhileSomethingReadsThem)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    ICurveEntry& curve = *effect->GetContext().GetCurveEntries()->GetAt(0);
    Blocks blocks(2205); // one output poll per block
    auto gainOfCurve = [&] { return std::unique_ptr<IParamFunction>(curve.GetValue())->GetValue(0.0f); };

    // Nobody reads: the gain changes, the curve stays.
    const int unread = product->curveUpdates;
    effect->setParameter(1, 0.75f); // +20 dB
    blocks.Run(effect);
    blocks.Run(effect);
    EXPECT_EQ(unread, product->curveUpdates);

    // A copy asked for is old, and the ask brings the next poll's refresh (one).
    EXPECT_EQ(0.0f, gainOfCurve());
    blocks.Run(effect);
    EXPECT_EQ(unread + 1, product->curveUpdates);
    blocks.Run(effect);
    EXPECT_EQ(unread + 1, product->curveUpdates);
    EXPECT_FLOAT_EQ(20.0f, gainOfCurve());

    // A listener reads at every poll until it goes.
    struct CListener : IListener
    {
        void OnNotify() override {}
    } listener;
    curve.GetChangeNotifier()->AddListener(&listener);
    effect->setParameter(1, 0.25f); // -20 dB
    blocks.Run(effect);
    blocks.Run(effect);
    EXPECT_EQ(unread + 3, product->curveUpdates);
    curve.GetChangeNotifier()->RemoveListener(&listener);
    EXPECT_FLOAT_EQ(-20.0f, gainOfCurve());
    blocks.Run(effect);
    EXPECT_EQ(unread + 4, product->curveUpdates) << "the last ask";
    blocks.Run(effect);
    EXPECT_EQ(unread + 4, product->curveUpdates);
}

TEST_F(EffectFixture, GlobalPreferencesAreReadByTheFirstInstanceOnly)
{
    CVSTEffect* first = Make();
    const IMIDICCSetting& factory = *first->GetMIDIMappings().GetInputMappings().GetAt(1);
    EXPECT_EQ(factory.GetNumber(), 65);
    EXPECT_FALSE(factory.GetValue());
    EXPECT_FLOAT_EQ(factory.GetMin(), -40.0f);
    EXPECT_FLOAT_EQ(factory.GetMax(), 40.0f);
    ASSERT_TRUE(m_settings->Save());
    const std::string prefs = (m_root / "user" / "global.pref").string();
    std::ifstream in(prefs);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<GlobalSettings>\n    <version>1</version>"), std::string::npos) << text;

    // Changed on disk after the first instance: a second instance does not read it again.
    std::filesystem::remove(prefs);
    CVSTEffect* second = Make();
    EXPECT_FALSE(std::filesystem::exists(prefs));
    EXPECT_EQ(second->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 65);

    // Later changes of the defaults reach the instances that follow them.
    CMIDICCSettingList changed(first->GetMIDIMappings().GetInputMappings());
    changed.GetAt(1)->SetNumber(11);
    second->GetContext().GetMIDIInputDefaultFlag()->SetValue(false);
    m_settings->SetInputCCDefaults(changed);
    EXPECT_EQ(first->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 11);
    EXPECT_EQ(second->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 65);
}

TEST_F(EffectFixture, FactoryRefusesAHostWithoutVersion)
{
    g_version = 0;
    EXPECT_EQ(CreatePluginEffect(nullptr, new CTestProduct, EffectHost, 0x766B3032, nullptr, 20.0, nullptr,
                                 m_services),
              nullptr);
    g_version = 2400;
    AEffect* e = CreatePluginEffect(nullptr, new CTestProduct, EffectHost, 0x766B3032, nullptr, 20.0, nullptr,
                                    m_services);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->uniqueID, 0x766B3032);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}
