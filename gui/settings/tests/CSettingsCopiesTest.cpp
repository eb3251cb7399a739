/*
 * Checks that edits made on a CSettingsCopies object stay there until an apply call carries them
 * out. The fixture gives each test a temporary folder, preferences loaded from it and a CContext
 * that points to them. One test applies the global form and reads the result back through a second
 * CGlobalSettings built on the same paths. The other applies the preset form and looks at the
 * instance's mappings, flags and skin choice, with the copies or the global defaults as source
 * depending on the "use global" switches.
 */
#include "gui/settings/CSettingsCopies.h"

#include "core/CProductPaths.h"
#include "core/CTextString.h"
#include "params/CParamInfo.h"
#include "params/IMIDICCSetting.h"
#include "params/IParamInfoList.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include "gui/settings/tests/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace settings_test;

class CSettingsCopiesTest : public ::testing::Test
{
protected:
    CSettingsCopiesTest()
    {
        // mkdtemp() replaces the six X characters in place, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/settingscopiesXXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "";
        paths = std::make_unique<CProductPaths>((folder + "/Eq data").c_str(), folder.c_str());
        // MakeGlobal() reads paths, so paths has to be set first. The context gets a plain
        // pointer; global is declared before context and therefore outlives it.
        global = MakeGlobal();
        context.global = global.get();
    }
    ~CSettingsCopiesTest() override
    {
        // An empty name means that mkdtemp() failed and there is no folder to remove.
        if (!folder.empty())
        {
            EXPECT_EQ(0, std::system(("rm -rf '" + folder + "'").c_str()));
        }
    }
    /** A fresh instance's view of the preferences: factory defaults, then global.pref when there is one. */
    std::unique_ptr<CGlobalSettings> MakeGlobal()
    {
        auto settings = std::make_unique<CGlobalSettings>(paths.get());
        settings->InitDefaults(inputs, outputs);
        settings->Load();
        return settings;
    }
    std::string PrefsText() const
    {
        // A file that doesn't exist yields an empty string, which is how the first test sees that
        // nothing was written.
        std::ifstream file(paths->GetGlobalPrefsPath(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    std::string folder;
    std::unique_ptr<CProductPaths> paths;
    CInfoList inputs{{"Bypass", "Gain"}};
    CInfoList outputs{{"Peak"}};
    std::unique_ptr<CGlobalSettings> global;
    CContext context;
};

TEST_F(CSettingsCopiesTest, OkInTheGlobalFormWritesThePreferencesThatTheNextInstanceReads)
{
    {
        // Cancelled: the copies go without a trace.
        auto cancelled = CSettingsCopies::ForGlobal(context);
        cancelled->GetInputs().GetAt(1)->SetNumber(9);
        cancelled->GetSkinPath().SetValue("/skins/Cancelled.xml");
    }
    // Neither the edits nor the end of the cancelled copies' lifetime may create the file.
    EXPECT_EQ("", PrefsText());

    auto copies = CSettingsCopies::ForGlobal(context);
    EXPECT_EQ(nullptr, copies->GetUseGlobalSkin());
    ASSERT_EQ(2, copies->GetInputs().GetCount());
    ASSERT_EQ(1, copies->GetOutputs().GetCount());
    // Input 1 still has 65 and not the cancelled 9, so the earlier edit didn't leak into the
    // preferences these copies start from.
    EXPECT_EQ(65, copies->GetInputs().GetAt(1)->GetNumber());
    IMIDICCSetting& gain = *copies->GetInputs().GetAt(1);
    // Channel, number and curve get three different values, 5, 7 and 9, so that fields swapped
    // while writing or reading would be noticed.
    gain.SetChannel(5);
    gain.SetNumber(7);
    gain.SetValue(true);
    gain.SetCurve(9);
    copies->GetOutputs().GetAt(0)->SetNumber(12);
    copies->GetSkinPath().SetValue("/skins/Mine.xml");
    ASSERT_TRUE(copies->ApplyToGlobal(context));
    EXPECT_NE(std::string::npos, PrefsText().find("<skinFile>/skins/Mine.xml</skinFile>"));

    // This object shares only the paths with the first one, so the values below can reach it only
    // through the file.
    auto fresh = MakeGlobal();
    CMIDICCSettingList read(2);
    fresh->CopyInputCCDefaultsTo(read);
    EXPECT_EQ(5, read.GetAt(1)->GetChannel());
    EXPECT_EQ(7, read.GetAt(1)->GetNumber());
    EXPECT_TRUE(read.GetAt(1)->GetValue());
    EXPECT_EQ(9, read.GetAt(1)->GetCurve());
    CMIDICCSettingList readOutputs(1);
    fresh->CopyOutputCCDefaultsTo(readOutputs);
    EXPECT_EQ(12, readOutputs.GetAt(0)->GetNumber());
    CTextString skin;
    fresh->GetSkinFile(skin);
    EXPECT_STREQ("/skins/Mine.xml", skin.GetText());
}

TEST_F(CSettingsCopiesTest, OkInThePresetFormAppliesTheCopiesOrTheGlobalDefaults)
{
    IMIDICCSetting& instanceGain = *context.mappings.GetInputArray()->GetAt(1);
    instanceGain.SetNumber(30);
    // The copies are taken after the instance's number was set, so they start from 30.
    auto copies = CSettingsCopies::ForPreset(context, "/skins/Preset.xml", false);
    ASSERT_NE(nullptr, copies->GetUseGlobalInputs());
    EXPECT_FALSE(copies->GetUseGlobalSkin()->GetValue());
    EXPECT_EQ(30, copies->GetInputs().GetAt(1)->GetNumber());
    copies->GetInputs().GetAt(1)->SetNumber(7);
    // 99 must never arrive: the output switch set below makes ApplyToPreset() take the global
    // default, 65, instead.
    copies->GetOutputs().GetAt(0)->SetNumber(99);
    EXPECT_EQ(30, instanceGain.GetNumber()); // only the copy changed so far

    // Inputs from the copies, outputs from the global defaults.
    copies->GetUseGlobalOutputs()->SetValue(true);
    CTextString skin("/skins/Old.xml");
    // Both variables start out different from the expected result, so the checks after the call
    // prove that it wrote them.
    bool useGlobalSkin = true;
    copies->ApplyToPreset(context, skin, useGlobalSkin);
    EXPECT_EQ(7, instanceGain.GetNumber());
    EXPECT_EQ(65, context.mappings.GetOutputArray()->GetAt(0)->GetNumber());
    EXPECT_FALSE(context.inputFlag.GetValue());
    EXPECT_TRUE(context.outputFlag.GetValue());
    EXPECT_FALSE(useGlobalSkin);
    EXPECT_STREQ("/skins/Preset.xml", skin.GetText());

    // Using the global skin shows the global skin's path.
    copies->GetUseGlobalSkin()->SetValue(true);
    copies->ApplyToPreset(context, skin, useGlobalSkin);
    CTextString globalSkin;
    global->GetSkinFile(globalSkin);
    EXPECT_TRUE(useGlobalSkin);
    EXPECT_STREQ(globalSkin.GetText(), skin.GetText());
}
} // namespace
