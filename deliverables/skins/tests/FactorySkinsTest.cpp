// The factory skins, as the build lays them out beside each library: every skin builds without an error or
// a warning line against the registry of its deliverable's real instance (its inputs, outputs and curves,
// the editor's actions and, for the mid/side equalizer, the exposed objects of its model files), each knob
// and switch shows the frame of its parameter's position, and the skin is drawn headless into a picture of
// its default settings in the build folder (the README's pictures are the editors' own, taken by the editor
// tests of the deliverables). The quadrell editions load through LoadSkinFile as their editor loads them,
// the analyzer's and the dynamics processor's in their generation's language as theirs does, where every
// input of the plug-in has a control of its own.

#include "core/CMessageLog.h"
#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/LoadSkinFile.h"
#include "gui/testing/HeadlessHost.h"
#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/window/CGUIMessageWindow.h"
#include "lang/model/ModelFiles.h"
#include "params/CAction.h"
#include "params/CEditorModel.h"
#include "params/CValueScale.h"
#include "params/CurveFunctionsRegistration.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"
#include "plugin/IPluginGUI.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"
#include "products/dynamics/DynamicsRegistration.h"
#include "products/editions/ParametricEQEditions.h"
#include "products/parametric_eq/CParametricEQPlugin.h"
#include "testing/CInertPluginGUI.h"

#include "core/CListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
/** The editor's part for the skin, as small as a skin needs: it owns what the skin built. */
class CFactorySkinWindow : public CGUIChildWindow, public ISkinWindow
{
public:
    ~CFactorySkinWindow() override
    {
        owned.clear();
        for (const std::string& file : m_fonts)
        {
            CSkinFonts::Release(file.c_str());
        }
    }
    void SetAuthor(const char*) override {}
    void SetComment(const char*) override {}
    void SetLanguageVersion(const char*) override {}
    void SetEngineVersion(const char*) override {}
    void SetShowInfo(bool) override {}
    void SetShowWarnings(bool) override {}
    void SetBackground(IGUIDrawableElement* drawable) override { m_background.reset(drawable); }
    void SetSkinOpacity(float value) override { m_opacity = value; }
    float GetSkinOpacity() override { return m_opacity; }
    void AddFontFile(const char* path) override { m_fonts.emplace_back(path); }
    void AddOwnedObject(IGUIWindow* object) override { owned.emplace_back(object); }
    void AttachEditNotifiers(IChangeState*) override {}
    IEditorModel* GetEditorModel() override { return &model; }
    IGUIDrawableElement* GetBackgroundDrawable() override { return m_background.get(); }

    CEditorModel model;
    std::vector<std::unique_ptr<IGUIWindow>> owned;

private:
    float m_opacity = 1.0f;
    std::unique_ptr<IGUIDrawableElement> m_background;
    std::vector<std::string> m_fonts;
};

/** The context the effect hands its editor, caught by the stand-in editor below. */
IPluginContext* g_factorySkinContext = nullptr;

/** Stands in for the editor: it only keeps the instance's context. */
class CFactorySkinContextGUI : public CInertPluginGUI
{
public:
    void SetContext(IPluginContext* context) override { g_factorySkinContext = context; }
};

intptr_t FactorySkinHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class CFactorySkinAction : public IAction
{
public:
    bool Execute() override { return true; }
};

struct SFactorySkinCase
{
    const char* library;
    IDSPModule* (*createProduct)();
    /** Whether the deliverable ships model files (Model/model.model and Model/shared.model). */
    bool models;
    /** Its knobs and its switches (buttons stepping through their images). */
    size_t knobs;
    size_t switches;
    /**
     * What an earlier generation's deliverable is built as, registers and reads its skins in; such a skin
     * is loaded as that generation's editor loads it and holds a control for every input of the plug-in.
     * The current generation's have no language here.
     */
    const SGenerationProfile* profile = &GenerationProfiles::Current;
    bool (*registerClasses)() = nullptr;
    const SSkinLanguage& (*language)() = nullptr;
};

template <class M> IDSPModule* CreateModule()
{
    return new (std::nothrow) M;
}

bool RegisterAnalyzerClasses()
{
    return RegisterCurveFunctionClasses() > 0;
}

bool RegisterDynamicsParts()
{
    return RegisterDynamicsClasses() >= 0 && RegisterDynamicsCurveCopiers();
}

const SFactorySkinCase kFactorySkinCases[] = {
    // The equalizers' knobs: 21 a channel (pre, post, two of each shelf, three of each band) and the shared
    // ones; their switches: 9 a channel (on and cut of each shelf, on of each band) and the shared ones.
    {"quadrell_ms", []() -> IDSPModule* { return new (std::nothrow) CParametricEQPlugin; }, true, 2 * 21 + 3,
     2 * 9 + 5},
    {"quadrell_dual", &CreateDualParametricEQ, false, 2 * 21 + 2, 2 * 9 + 3},
    {"quadrell_st", &CreateStereoParametricEQ, false, 21 + 2, 9 + 3},
    {"quadrell_mono", &CreateMonoParametricEQ, false, 21 + 2, 9 + 3},
    // The analyzer: nine knobs of its analysis and display and two of each pitch output; Bypass and the pitch
    // outputs' Reverse switches.
    {"lumbrae_st", &CreateModule<CStereoSpectrumAnalyzerModule>, false, 9 + 3 * 2, 1 + 3,
     &early2007::AnalyzerProfile, &RegisterAnalyzerClasses, &early2007::GetSkinLanguage},
    {"lumbrae_mono", &CreateModule<CSpectrumAnalyzerModule>, false, 9 + 3 * 2, 1 + 3,
     &early2007::AnalyzerProfile, &RegisterAnalyzerClasses, &early2007::GetSkinLanguage},
    // The dynamics processor: 22 knobs (input, side chain, detector, both sections, output, limiter); its
    // Bypass, the filters', the side chain's listening, Auto-Gain and the limiter's switches, and the
    // buttons that step through the oversampling and, in the stereo edition, the link modes.
    {"brenmoor_st", &CreateModule<CDynamicsModule>, false, 22, 6 + 2, &early2007::DynamicsProfile,
     &RegisterDynamicsParts, &early2007::GetSkinLanguage},
    {"brenmoor_mono", &CreateModule<CMonoDynamicsModule>, false, 22, 6 + 1, &early2007::DynamicsProfile,
     &RegisterDynamicsParts, &early2007::GetSkinLanguage},
};

/** Failures name the library, not the bytes of the case. */
void PrintTo(const SFactorySkinCase& skin, std::ostream* out)
{
    *out << skin.library;
}

const char* const kFactorySkinActions[] = {"LoadPreset", "SavePreset", "Undo", "Redo", "OpenMenu"};

class FactorySkinTest : public ::testing::TestWithParam<SFactorySkinCase>
{
protected:
    void SetUp() override
    {
        headless::Reset();
        host = headless_host::CreateHostWindow(0, 0, 1200, 900);
        ASSERT_NE(host, nullptr);
        window = std::make_unique<CFactorySkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
    }

    void TearDown() override
    {
        window.reset();
        headless::Reset();
    }

    /** The lines of the skin's log at one level. */
    std::vector<std::string> Lines(int32_t level) const
    {
        std::vector<std::string> lines;
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == level)
            {
                lines.emplace_back(line.text.GetText());
            }
        }
        return lines;
    }

    HWND host = nullptr;
    std::unique_ptr<CFactorySkinWindow> window;
    CMessageLog log;
};

TEST_P(FactorySkinTest, BuildsWithoutAnErrorOrWarningAgainstItsDeliverableAndDrawsItsDefaults)
{
    const SFactorySkinCase& skin = GetParam();
    // The deliverable's instance, made the way its library makes it; the stand-in editor catches its context.
    SDeliverable record;
    record.libraryName = skin.library;
    record.uniqueId = VstFourCC('s', 'k', 'i', 'n');
    record.description = {skin.library, "1", "Torvane Audio", ""};
    record.createProduct = skin.createProduct;
    record.createGUI = []() -> IPluginGUI* { return new CFactorySkinContextGUI; };
    record.registerClasses = skin.registerClasses;
    record.profile = skin.profile;
    const CDeliverableLibrary library(record);
    g_factorySkinContext = nullptr;
    AEffect* effect = library.CreateEffect(&FactorySkinHost);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(g_factorySkinContext, nullptr);

    // A deliverable finds its data folder by its own absolute path, as a host loads it.
    const std::string data =
        std::filesystem::canonical(DELIVERABLES_DIR).string() + "/" + skin.library + " data/";
    CEditorModel sharedModel;
    CEditorModel productModel;
    if (skin.models)
    {
        CMessageLog modelLog;
        ASSERT_TRUE(LoadSharedModelFile(&modelLog, (data + "Model/shared.model").c_str(), &sharedModel));
        ASSERT_TRUE(LoadModelFile(&modelLog, (data + "Model/model.model").c_str(), &productModel,
                                  g_factorySkinContext, nullptr, nullptr, &sharedModel));
        for (const CMessageLogLine& line : modelLog.GetLines())
        {
            EXPECT_GT(line.level, 1) << line.text.GetText();
        }
    }

    CFactorySkinAction callback;
    CAction action{&callback};
    CGUIResources resources;
    const std::string skinPath = data + "Skins/default.xml";
    std::vector<SSkinAction> actions;
    // An earlier generation's editor publishes no actions, and its values without their descriptions.
    SSkinLoadOptions options;
    if (skin.language != nullptr)
    {
        options.language = &skin.language();
        options.publication.descriptions = false;
        options.publication.curveRefreshMs = 50;
    }
    for (const char* name : kFactorySkinActions)
    {
        if (skin.language == nullptr)
        {
            actions.push_back(SSkinAction{name, &action});
        }
    }
    std::vector<IEditorModel*> models;
    if (skin.models)
    {
        models = {&productModel, &sharedModel};
    }
    EXPECT_TRUE(LoadSkinFile(&resources, actions, skinPath.c_str(), window.get(), g_factorySkinContext, &log,
                             models, nullptr, nullptr, options));
    for (const std::string& line : Lines(0))
    {
        ADD_FAILURE() << "error: " << line;
    }
    for (const std::string& line : Lines(1))
    {
        ADD_FAILURE() << "warning: " << line;
    }
    headless::PumpUntilIdle();
    const headless::Image image = headless_host::CaptureSkin(window->GetHandle());
    ASSERT_GT(image.width, 0);
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    const std::string picture = std::string(skin.library) + ".png";
    EXPECT_TRUE(headless::WritePng(
        image, (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + picture));

    // Each knob and switch shows the frame of its parameter's position: the art keeps the frame's index in
    // the blue of the frame's top-left pixel, over the panel's red and green.
    const SGUIPoint origin = window->GetScreenPosition();
    auto shows = [&](IGUIWindow* widget, CParamControl& control, int32_t frames)
    {
        const SGUIPoint at = widget->GetScreenPosition();
        ASSERT_TRUE(at.x >= origin.x && at.x - origin.x < image.width && at.y >= origin.y &&
                    at.y - origin.y < image.height);
        const uint32_t marker = image.At(at.x - origin.x, at.y - origin.y);
        const int frame = static_cast<int>(control.GetValue() * static_cast<float>(frames - 1) + 0.5f);
        const char* name = control.GetParameter()->GetInfo()->GetName();
        EXPECT_EQ(marker >> 8 & 0xFFFF, 0x2329u) << name;
        EXPECT_EQ(static_cast<int>(marker & 0xFF), frame) << name;
    };
    size_t knobs = 0;
    size_t switches = 0;
    std::set<IParam*> controlled;
    for (const std::unique_ptr<IGUIWindow>& widget : window->owned)
    {
        if (auto* knob = dynamic_cast<CImageParamKnob*>(widget.get()))
        {
            ++knobs;
            shows(knob, knob->GetControl(), knob->GetImagesCount());
            // A pixel of drag, a wheel notch or a key moves a knob by at most 1/200 of its range (a tenth of
            // that with Shift), not held to the frames' steps.
            const char* knobName = knob->GetControl().GetParameter()->GetInfo()->GetName();
            // An integer's knob has its own steps.
            const int32_t steps =
                CValueScale::NaturalPositionsCount(knob->GetControl().GetParameter()->GetInfo());
            EXPECT_GE(knob->GetDragControl().GetPixelRange(), 200.0f) << knobName;
            EXPECT_GE(knob->GetControl().GetScalePositionsCount(), steps == -1 ? 201 : steps) << knobName;
            controlled.insert(knob->GetControl().GetParameter());
        }
        else if (auto* button = dynamic_cast<CImageParamButton*>(widget.get()))
        {
            ++switches;
            shows(button, button->GetControl(), button->GetImagesCount());
            controlled.insert(button->GetControl().GetParameter());
        }
        else if (auto* toggle = dynamic_cast<CImageParamToggleSwitch*>(widget.get()))
        {
            controlled.insert(toggle->GetControl().GetParameter());
        }
    }
    EXPECT_EQ(knobs, skin.knobs);
    EXPECT_EQ(switches, skin.switches);
    // Every input of an earlier generation's plug-in, Bypass included, can be changed from its editor.
    IHostParamBindingArray* inputs = g_factorySkinContext->GetHostInputBindings();
    for (int32_t i = 0; skin.language != nullptr && i < inputs->GetCount(); ++i)
    {
        // A control's mirror of an input describes it with the input's own description.
        const bool reached = std::any_of(controlled.begin(), controlled.end(),
                                         [&](IParam* parameter)
                                         { return parameter->GetInfo() == inputs->GetAt(i)->GetInfo(); });
        EXPECT_TRUE(reached) << "no control of input " << i << ", " << inputs->GetAt(i)->GetInfo()->GetName();
    }

    window->owned.clear();
    window->model.Clear();
    window->model.Dispose();
    // The models' mirrors go before the instance whose bindings they hold.
    productModel.Clear();
    productModel.Dispose();
    sharedModel.Clear();
    sharedModel.Dispose();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FactorySkinTest, ::testing::ValuesIn(kFactorySkinCases),
                         [](const ::testing::TestParamInfo<SFactorySkinCase>& info)
                         { return std::string(info.param.library); });
} // namespace
