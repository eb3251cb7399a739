// The factory skins of the deliverables with an editor, as the build lays them out beside each library:
// every skin builds without an error or a warning line against the registry of its deliverable's real
// instance (its inputs, outputs and curves, the editor's actions and, for the mid/side edition, the exposed
// objects of its model files), each knob shows the frame of its parameter's position, and the skin is drawn
// headless into a picture of its default settings in the build folder (the README's pictures are the
// editors' own, taken by the editor test of the deliverables). The editions load through LoadSkinFile as
// their generation's editor loads them; the early-2007 ones (the analyzer's and the dynamics processor's)
// hold a control for every input of the plug-in. And what two of the older generation's skins show of a
// setting: the three-band equalizer's response curve, and the linear-phase equalizer's fader against its
// scale.

#include "core/CGUITimer.h"
#include "core/CMessageLog.h"
#include "deliverables/table/DeliverableParts.h"
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/CPluginEditor.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/LoadSkinFile.h"
#include "gui/testing/HeadlessHost.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamSlider.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/CParamText.h"
#include "gui/window/CGUIMessageWindow.h"
#include "lang/model/ModelFiles.h"
#include "params/CAction.h"
#include "params/CEditorModel.h"
#include "params/CValueScale.h"
#include "params/ICurveInfo.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"
#include "plugin/IPluginGUI.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "testing/CInertPluginGUI.h"

#include "core/CListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

/** Failures name the library, not the bytes of the row. */
void PrintTo(const SDeliverableRow& row, std::ostream* out)
{
    *out << row.name;
}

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

private:
    /** The window's timers, on which the mirrors of the plug-in's values refresh as in the editor. */
    class CTimers : public ITimerSource
    {
    public:
        explicit CTimers(IGUIWindow& window) : m_window(window) {}
        void AddTimer(int32_t periodMs, IListener* listener) override
        {
            m_window.GetTimers().Add(static_cast<uint32_t>(std::max<int32_t>(periodMs, 1)), listener);
        }
        void RemoveTimer(IListener*& listener, bool deleteIt) override
        {
            m_window.GetTimers().Remove(listener, deleteIt);
        }

    private:
        IGUIWindow& m_window;
    };
    CTimers m_timers{*this};
    CGUITimer m_timer{&m_timers};

public:
    CEditorModel model{&m_timer};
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

/** What a deliverable's factory skin holds; the rest of what the test needs it reads from the deliverable's
 * row. */
struct SFactorySkinCase
{
    const char* library;
    /**
     * Its knobs: for quadrell 21 a channel (pre, post, two of each shelf, three of each band) and the shared
     * ones; for ternvale 6 a channel and the centre; for plessan the output gain a channel and the centre.
     */
    size_t knobs;
    /** Its switches: for quadrell 9 a channel (on and cut of each shelf, on of each band) and the shared
     * ones. */
    size_t switches;
    /** Its sliders: plessan's nine bands a channel. */
    size_t sliders = 0;
};

const SFactorySkinCase kFactorySkinCases[] = {
    {"quadrell_ms", 2 * 21 + 3, 2 * 9 + 5},
    {"quadrell_dual", 2 * 21 + 2, 2 * 9 + 3},
    {"quadrell_st", 21 + 2, 9 + 3},
    {"quadrell_mono", 21 + 2, 9 + 3},
    {"ternvale_ms", 2 * 6 + 1, 1},
    {"ternvale_dual", 2 * 6, 1},
    {"ternvale_st", 6, 1},
    {"ternvale_mono", 6, 1},
    {"plessan_ms", 2 + 1, 1, 2 * 9},
    {"plessan_dual", 2, 1, 2 * 9},
    {"plessan_st", 1, 1, 9},
    {"plessan_mono", 1, 1, 9},
    // The analyzer: nine knobs of its analysis and display and two of each pitch output; Bypass and the pitch
    // outputs' Reverse switches.
    {"lumbrae_st", 9 + 3 * 2, 1 + 3},
    {"lumbrae_mono", 9 + 3 * 2, 1 + 3},
    // The dynamics processor: 22 knobs (input, side chain, detector, both sections, output, limiter); its
    // Bypass, the filters', the side chain's listening, Auto-Gain and the limiter's switches, and the
    // buttons that step through the oversampling and, in the stereo edition, the link modes.
    {"brenmoor_st", 22, 6 + 2},
    {"brenmoor_mono", 22, 6 + 1},
    // The meters, the phaser and the remote controls: knobs for the settings, switches for bypass and the
    // on/off settings.
    {"ostrel_st", 8, 6},
    {"ostrel_mono", 8, 6},
    {"vimbrel_ms", 9, 6},
    {"wendrix", 8, 2},
    {"corvask_16", 16, 1},
    {"corvask_32", 32, 1},
    {"corvask_64", 64, 1},
};

/** The table's row of a skin's deliverable. */
const SDeliverableRow& RowOf(const SFactorySkinCase& skin)
{
    const SDeliverableRow* row = FindDeliverableRow(skin.library);
    return row != nullptr ? *row : kDeliverableTable[0];
}

const char* const kFactorySkinActions[] = {"LoadPreset", "SavePreset", "Undo", "Redo", "OpenMenu"};

/** A factory skin built against its deliverable's instance in a headless host window. */
class CFactorySkinHost : public ::testing::Test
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
        if (window != nullptr)
        {
            window->owned.clear();
            window->model.Clear();
            window->model.Dispose();
        }
        // The models' mirrors go before the instance whose bindings they hold.
        productModel.Clear();
        productModel.Dispose();
        sharedModel.Clear();
        sharedModel.Dispose();
        if (effect != nullptr)
        {
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        window.reset();
        library.reset();
        headless::Reset();
    }

    /**
     * The deliverable's instance, made the way its library makes it (the stand-in editor catches its
     * context), and its factory skin built into the window as its generation's editor builds it.
     */
    void Open(const SFactorySkinCase& skin)
    {
        const SDeliverableRow& row = RowOf(skin);
        ASSERT_STREQ(row.name, skin.library) << "no row in the table of deliverables";
        record = DeliverableRecord(row);
        record.createGUI = []() -> IPluginGUI* { return new CFactorySkinContextGUI; };
        library = std::make_unique<CDeliverableLibrary>(record);
        g_factorySkinContext = nullptr;
        effect = library->CreateEffect(&FactorySkinHost);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(g_factorySkinContext, nullptr);

        // A deliverable finds its data folder by its own absolute path, as a host loads it.
        const std::string data =
            std::filesystem::canonical(DELIVERABLES_DIR).string() + "/" + skin.library + " data/";
        if (row.modelFiles)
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

        CGUIResources resources;
        const std::string skinPath = data + "Skins/default.xml";
        std::vector<SSkinAction> actions;
        SSkinLoadOptions options;
        if (row.generation != EGeneration::Current)
        {
            // The older editor (and the early-2007 one over it) publishes no actions and no descriptions, and
            // refreshes its mirrors itself.
            options.language = &GenerationIndexOf(row.generation)->skinLanguage();
            options.publication.descriptions = false;
            options.publication.curveRefreshMs = older::CPluginEditor::kRefreshMs;
        }
        else
        {
            for (const char* name : kFactorySkinActions)
            {
                actions.push_back(SSkinAction{name, &action});
            }
        }
        std::vector<IEditorModel*> models;
        if (row.modelFiles)
        {
            models = {&productModel, &sharedModel};
        }
        EXPECT_TRUE(LoadSkinFile(&resources, actions, skinPath.c_str(), window.get(), g_factorySkinContext,
                                 &log, models, nullptr, nullptr, options));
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

    /** What the skin shows, once every message is handled. */
    headless::Image Capture()
    {
        headless::PumpUntilIdle();
        return headless_host::CaptureSkin(window->GetHandle());
    }

    /**
     * `ms` of sound in blocks of 10 ms, each followed by the host's idle call (which hands the blocks'
     * curves on) and 10 ms of the editor's time: silence, or a 1 kHz sine of `amplitude` in the first
     * `tonedInputs` inputs (silence in the others).
     */
    void Play(int ms, float amplitude = 0.0f, int tonedInputs = 0)
    {
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        const int block = 441;
        std::vector<std::vector<float>> buffers(static_cast<size_t>(effect->numInputs + effect->numOutputs),
                                                std::vector<float>(block, 0.0f));
        std::vector<float*> channels;
        for (std::vector<float>& buffer : buffers)
        {
            channels.push_back(buffer.data());
        }
        for (int done = 0; done < ms; done += 10)
        {
            for (int c = 0; c < tonedInputs && c < effect->numInputs; ++c)
            {
                for (int i = 0; i < block; ++i)
                {
                    const double t = static_cast<double>(m_played + i) / 44100.0;
                    buffers[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                        static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * t));
                }
            }
            m_played += block;
            effect->processReplacing(effect, channels.data(), channels.data() + effect->numInputs, block);
            effect->dispatcher(effect, effIdle, 0, 0, nullptr, 0.0f);
            headless::AdvanceTime(10);
            headless::PumpUntilIdle();
        }
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    }

    /** A host's setting of input `index` to `value` (0..1), then `ms` of silence as Play gives it. */
    void SetAndPlay(int32_t index, float value, int ms)
    {
        effect->setParameter(effect, index, value);
        Play(ms);
    }

    /** Whether a static text of the skin reads `text`. */
    bool ShowsText(const std::string& text) const
    {
        return Find<CGUIStaticText>([](CGUIStaticText& t) { return std::string(t.GetText()); }, text) !=
               nullptr;
    }

    /** The texts the value readouts show of values with the unit `unit`, with whether they are visible. */
    std::vector<std::pair<std::string, bool>> Readouts(const std::string& unit) const
    {
        std::vector<std::pair<std::string, bool>> texts;
        for (CParamText* readout : Widgets<CParamText>())
        {
            const INonModifiableParam* parameter = readout->GetFormatter().GetParameter();
            if (parameter != nullptr && unit == parameter->GetInfo()->GetUnit())
            {
                texts.emplace_back(readout->GetFormatter().GetValue(), readout->GetVisible());
            }
        }
        return texts;
    }

    /** Where a widget is in the window's picture. */
    SGUIPoint InPicture(IGUIWindow* widget) const
    {
        const SGUIPoint origin = window->GetScreenPosition();
        const SGUIPoint at = widget->GetScreenPosition();
        return SGUIPoint{at.x - origin.x, at.y - origin.y};
    }

    /** The widgets of type T, in the order they were built. */
    template <class T> std::vector<T*> Widgets() const
    {
        std::vector<T*> found;
        for (const std::unique_ptr<IGUIWindow>& widget : window->owned)
        {
            if (auto* typed = dynamic_cast<T*>(widget.get()))
            {
                found.push_back(typed);
            }
        }
        return found;
    }

    /** The first widget of type T whose `name` is `wanted`. */
    template <class T, class F> T* Find(F name, const std::string& wanted) const
    {
        for (const std::unique_ptr<IGUIWindow>& widget : window->owned)
        {
            auto* found = dynamic_cast<T*>(widget.get());
            if (found != nullptr && wanted == name(*found))
            {
                return found;
            }
        }
        return nullptr;
    }

    HWND host = nullptr;
    std::unique_ptr<CFactorySkinWindow> window;
    CMessageLog log;
    SDeliverable record;
    std::unique_ptr<CDeliverableLibrary> library;
    AEffect* effect = nullptr;
    CEditorModel sharedModel;
    CEditorModel productModel;
    CFactorySkinAction callback;
    CAction action{&callback};

private:
    int64_t m_played = 0;
};

/** What the skin of the deliverable named `library` holds, or null when the test expects nothing of it. */
const SFactorySkinCase* FindFactorySkin(const char* library)
{
    for (const SFactorySkinCase& skin : kFactorySkinCases)
    {
        if (std::string(skin.library) == library)
        {
            return &skin;
        }
    }
    return nullptr;
}

const SFactorySkinCase& FactorySkinOf(const char* library)
{
    const SFactorySkinCase* skin = FindFactorySkin(library);
    return skin != nullptr ? *skin : kFactorySkinCases[0];
}

/** Every deliverable of the table, each with its factory skin. */
class FactorySkinTest : public CFactorySkinHost, public ::testing::WithParamInterface<SDeliverableRow>
{
};

TEST_P(FactorySkinTest, BuildsWithoutAnErrorOrWarningAgainstItsDeliverableAndDrawsItsDefaults)
{
    ASSERT_STRNE(GetParam().skinFamily, "") << "every deliverable has a factory skin";
    const SFactorySkinCase* found = FindFactorySkin(GetParam().name);
    ASSERT_NE(found, nullptr) << "no count of the controls of " << GetParam().name << "'s skin";
    const SFactorySkinCase& skin = *found;
    Open(skin);
    for (const std::string& line : Lines(0))
    {
        ADD_FAILURE() << "error: " << line;
    }
    for (const std::string& line : Lines(1))
    {
        ADD_FAILURE() << "warning: " << line;
    }
    const headless::Image image = Capture();
    ASSERT_GT(image.width, 0);
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    const std::string picture = std::string(skin.library) + ".png";
    EXPECT_TRUE(headless::WritePng(
        image, (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + picture));

    // Each knob and switch shows the frame of its parameter's position: the art keeps the frame's index in
    // the blue of the frame's top-left pixel, over the panel's red and green.
    auto shows = [&](IGUIWindow* widget, CParamControl& control, int32_t frames)
    {
        const SGUIPoint at = InPicture(widget);
        ASSERT_TRUE(at.x >= 0 && at.x < image.width && at.y >= 0 && at.y < image.height);
        const uint32_t marker = image.At(at.x, at.y);
        const int frame = static_cast<int>(control.GetValue() * static_cast<float>(frames - 1) + 0.5f);
        const char* name = control.GetParameter()->GetInfo()->GetName();
        EXPECT_EQ(marker >> 8 & 0xFFFF, 0x2329u) << name;
        EXPECT_EQ(static_cast<int>(marker & 0xFF), frame) << name;
    };
    size_t knobs = 0;
    size_t switches = 0;
    size_t sliders = 0;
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
        else if (dynamic_cast<CImageParamSlider*>(widget.get()) != nullptr)
        {
            ++sliders;
        }
    }
    EXPECT_EQ(knobs, skin.knobs);
    EXPECT_EQ(switches, skin.switches);
    EXPECT_EQ(sliders, skin.sliders);
    // Every input of an early-2007 plug-in, Bypass included, can be changed from its editor.
    IHostParamBindingArray* inputs = g_factorySkinContext->GetHostInputBindings();
    const bool early2007 = GetParam().generation == EGeneration::Early2007;
    for (int32_t i = 0; early2007 && i < inputs->GetCount(); ++i)
    {
        // A control's mirror of an input describes it with the input's own description.
        const bool reached = std::any_of(controlled.begin(), controlled.end(),
                                         [&](IParam* parameter)
                                         { return parameter->GetInfo() == inputs->GetAt(i)->GetInfo(); });
        EXPECT_TRUE(reached) << "no control of input " << i << ", " << inputs->GetAt(i)->GetInfo()->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FactorySkinTest, ::testing::ValuesIn(kDeliverableTable),
                         [](const ::testing::TestParamInfo<SDeliverableRow>& info)
                         { return std::string(info.param.name); });

using OlderFactorySkin = CFactorySkinHost;

/** The row of a picture's column `x` (within [top, bottom)) whose colour is nearest `colour` (0xRRGGBB). */
int NearestRow(const headless::Image& image, int x, int top, int bottom, uint32_t colour)
{
    int best = -1;
    int bestDistance = 1 << 30;
    for (int y = top; y < bottom; ++y)
    {
        int distance = 0;
        for (int shift : {0, 8, 16})
        {
            distance += std::abs(static_cast<int>(image.At(x, y) >> shift & 0xFF) -
                                 static_cast<int>(colour >> shift & 0xFF));
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = y;
        }
    }
    return best;
}

// The low band at +12 dB lifts the whole response toward the low end: its curve's pixel at 50 Hz stands
// above its pixel at 5 kHz by the difference of the curve's values there on the display's dB axis.
TEST_F(OlderFactorySkin, TernvalesResponseRisesTowardTheLowEndAsItsAxisScalePredicts)
{
    Open(FactorySkinOf("ternvale_st"));
    const int32_t kLow = 4;
    ASSERT_STREQ("Low", g_factorySkinContext->GetHostInputBindings()->GetAt(kLow)->GetInfo()->GetName());
    SetAndPlay(kLow, (12.0f + 40.0f) / 80.0f, 200);
    const headless::Image image = Capture();

    CCurveGraph* graph = Find<CCurveGraph>(
        [](CCurveGraph& g)
        {
            return std::string(
                g.GetBinding().GetCurve() != nullptr ? g.GetBinding().GetCurve()->GetInfo()->GetName() : "");
        },
        "Frequency Response (Gain dB) (L)");
    ASSERT_NE(graph, nullptr) << "no display of the whole response";
    const IParamFunction* response = graph->GetBinding().GetCurve()->GetValue();
    ASSERT_NE(response, nullptr);
    const float low = response->GetValue(50.0f);
    const float high = response->GetValue(5000.0f);
    EXPECT_GT(low - high, 10.0f) << "the curve's values";

    // The display's geometry: its place and size, the frequencies' columns on its x axis, and its y axis
    // from -40 dB at the bottom row to +40 dB at the top one.
    const SGUIPoint at = InPicture(graph);
    const SGUISize size = graph->GetSize();
    const IParamInfo* y = graph->GetBinding().GetCurve()->GetInfo()->GetYInfo();
    ASSERT_EQ(-40.0f, y->GetMin());
    ASSERT_EQ(40.0f, y->GetMax());
    auto column = [&](float hertz)
    {
        const float p = graph->GetBinding().GetXScale().PositionFromValue(hertz, true);
        return at.x + static_cast<int>(std::lround(p * static_cast<float>(size.width - 1)));
    };
    const uint32_t white = 0xF2F4F7;
    const int row50 = NearestRow(image, column(50.0f), at.y, at.y + size.height, white);
    const int row5k = NearestRow(image, column(5000.0f), at.y, at.y + size.height, white);
    const double predicted = (low - high) * (size.height - 1) / 80.0;
    EXPECT_NEAR(row5k - row50, predicted, 2.0) << "rows " << row50 << " and " << row5k;
    // And the flat part lies on the display's 0 dB line, in its middle.
    EXPECT_NEAR(row5k, at.y + (size.height - 1) / 2 - high * (size.height - 1) / 80.0, 2.0);
}

// A band at -6 dB puts its fader's thumb (its accent line) on the fader's -6 dB mark: the scale is marked
// every 2 dB from +40 dB at the top to -40 dB at the bottom, at the bar's edges beside the thumb.
TEST_F(OlderFactorySkin, PlessansFaderAtMinus6dBSitsAtTheMinus6dBMarkOfItsScale)
{
    Open(FactorySkinOf("plessan_st"));
    const int32_t kBand = 6;
    ASSERT_STREQ("1.4 kHz", g_factorySkinContext->GetHostInputBindings()->GetAt(kBand)->GetInfo()->GetName());
    SetAndPlay(kBand, (-6.0f + 40.0f) / 80.0f, 100);
    const headless::Image image = Capture();

    CImageParamSlider* slider = Find<CImageParamSlider>(
        [](CImageParamSlider& s) { return std::string(s.GetControl().GetParameter()->GetInfo()->GetName()); },
        "1.4 kHz");
    ASSERT_NE(slider, nullptr);
    const SGUIPoint at = InPicture(slider);
    const SGUISize size = slider->GetSize();
    // The marks at the bar's left edge: every row there that is not the panel's.
    const uint32_t panel = image.At(at.x, at.y);
    std::vector<int> marks;
    for (int y = at.y; y < at.y + size.height; ++y)
    {
        if ((image.At(at.x + 2, y) & 0xFFFFFF) != (panel & 0xFFFFFF))
        {
            marks.push_back(y);
        }
    }
    ASSERT_EQ(41u, marks.size()) << "marks from +40 to -40 dB every 2 dB";
    const int minus6 = marks[(40 + 6) / 2];
    // The thumb's accent line crosses the middle of the bar.
    const int thumb = NearestRow(image, at.x + size.width / 2, at.y, at.y + size.height, 0xF0A030);
    EXPECT_NEAR(thumb, minus6, 1) << "the -6 dB mark is at row " << minus6;
}

/** The four equalizer editions' factory skins. */
class QuadrellFrequencyKnobs : public CFactorySkinHost, public ::testing::WithParamInterface<const char*>
{
};

// A frequency knob travels in octaves: one pixel of drag up from 200 Hz moves it by at most 3 %, not held to
// a grid of the linear range, and the knobs that reach down to 20 Hz spend at least a third of their drag
// between 20 Hz and 200 Hz.
TEST_P(QuadrellFrequencyKnobs, MoveByAFewPercentAPixelAndSpendAThirdOfTheirTravelBelow200Hz)
{
    Open(FactorySkinOf(GetParam()));
    int frequencies = 0;
    for (CImageParamKnob* knob : Widgets<CImageParamKnob>())
    {
        if (std::string(knob->GetControl().GetParameter()->GetInfo()->GetUnit()) != "Hz")
        {
            continue;
        }
        ++frequencies;
        CParamControl& control = knob->GetControl();
        IParam* parameter = control.GetParameter();
        const IParamInfo* info = parameter->GetInfo();
        parameter->SetValue(200.0f);
        headless::PumpUntilIdle();
        ASSERT_FLOAT_EQ(200.0f, parameter->GetValue()) << info->GetName();
        const SGUIPoint at = knob->GetScreenPosition();
        const SGUISize size = knob->GetSize();
        headless::MouseMove(at.x + size.width / 2, at.y + size.height / 2);
        headless::MouseDown(headless::MouseButton::Left);
        headless::MouseMove(at.x + size.width / 2, at.y + size.height / 2 - 1);
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
        const float moved = parameter->GetValue();
        EXPECT_GT(moved, 200.0f) << info->GetName();
        EXPECT_LE(moved, 206.0f) << info->GetName();
        const float range = knob->GetDragControl().GetPixelRange();
        if (info->GetMin() <= 20.0f)
        {
            const float below200 =
                (control.PositionFromValue(200.0f, true) - control.PositionFromValue(20.0f, true));
            EXPECT_GE(below200 * range, range / 3.0f - 0.5f)
                << info->GetName() << ": pixels from 20 to 200 Hz";
        }
    }
    // Each channel's shelves and five bands.
    EXPECT_EQ(std::string(GetParam()) == "quadrell_ms" || std::string(GetParam()) == "quadrell_dual" ? 14 : 7,
              frequencies);
}

INSTANTIATE_TEST_SUITE_P(Editions, QuadrellFrequencyKnobs,
                         ::testing::Values("quadrell_ms", "quadrell_dual", "quadrell_st", "quadrell_mono"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });

/** Whether a pixel leans to the first channel's amber (red over blue) or the second's cyan. */
enum class EChannelHue
{
    Neither,
    Amber,
    Cyan,
};
EChannelHue HueOf(uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > b + 30 ? EChannelHue::Amber : (b > r + 30 ? EChannelHue::Cyan : EChannelHue::Neither);
}

// A tone on the left alone lifts the left channel's traces off the history's floor: the peak solid, the RMS
// (3 dB under the peak of a sine) dashed, both amber; the right channel's cyan ones stay on the floor.
TEST_F(OlderFactorySkin, OstrelStsLeftToneDrawsTheLeftTracesInTheLeftColourAndItsRMSDashed)
{
    Open(FactorySkinOf("ostrel_st"));
    Play(2000, 0.5f, 1);
    const headless::Image image = Capture();
    // The four traces share the history's place and axes.
    CCurveGraph* rms = Find<CCurveGraph>([](CCurveGraph&) { return std::string(); }, "");
    ASSERT_NE(rms, nullptr);
    const SGUIPoint at = InPicture(rms);
    const SGUISize size = rms->GetSize();
    // Above the floor's rows: only amber.
    int amber = 0;
    for (int y = at.y; y < at.y + size.height - 3; ++y)
    {
        for (int x = at.x; x < at.x + size.width; ++x)
        {
            const EChannelHue hue = HueOf(image.At(x, y));
            EXPECT_NE(hue, EChannelHue::Cyan) << "at (" << x << ", " << y << ")";
            amber += hue == EChannelHue::Amber ? 1 : 0;
            if (hue == EChannelHue::Cyan)
            {
                return;
            }
        }
    }
    EXPECT_GT(amber, 100);
    // The row of a -6 dBFS sine's RMS, -9 dB, over the last second: dashes and gaps.
    const float position = rms->GetBinding().GetYScale().PositionFromValue(-9.0f, true);
    const int row = at.y + size.height - 1 - static_cast<int>(std::lround(position * (size.height - 1)));
    std::string columns;
    for (int x = at.x + size.width - 80; x < at.x + size.width - 2; ++x)
    {
        bool drawn = false;
        for (int y = row - 3; y <= row + 3; ++y)
        {
            drawn = drawn || HueOf(image.At(x, y)) == EChannelHue::Amber;
        }
        columns += drawn ? 'X' : '.';
    }
    EXPECT_NE(columns.find("XXXXX"), std::string::npos) << columns;
    EXPECT_NE(columns.find("X...."), std::string::npos) << columns;
}

struct SReadoutCase
{
    const char* library;
    /** The readouts of values of this unit ... */
    const char* unit;
    /** ... each show this, */
    const char* shows;
    /** and static texts the skin shows. */
    std::vector<std::string> texts;
};

void PrintTo(const SReadoutCase& c, std::ostream* out)
{
    *out << c.library << " " << c.unit;
}

class FactorySkinReadouts : public CFactorySkinHost, public ::testing::WithParamInterface<SReadoutCase>
{
};

// The readouts name their units: the dynamics processor's meters in dB and its ratios as dB out for a dB in,
// the analyzer's pitch outputs in semitones and its spectrum's level axis in dB, the equalizer's frequencies
// with a space before "Hz" and the mid/side edition's peak history with a level and a time scale.
TEST_P(FactorySkinReadouts, ShowTheUnitsOfTheirValues)
{
    const SReadoutCase& c = GetParam();
    Open(FactorySkinOf(c.library));
    const std::vector<std::pair<std::string, bool>> readouts = Readouts(c.unit);
    EXPECT_FALSE(readouts.empty());
    for (const auto& readout : readouts)
    {
        EXPECT_NE(std::string::npos, readout.first.find(c.shows)) << readout.first;
    }
    for (const std::string& text : c.texts)
    {
        EXPECT_TRUE(ShowsText(text)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FactorySkinReadouts,
                         ::testing::Values(SReadoutCase{"brenmoor_st", "dB", " dB", {}},
                                           SReadoutCase{"brenmoor_mono", "dB", " dB", {}},
                                           SReadoutCase{"brenmoor_st", "", "1:", {}},
                                           SReadoutCase{"lumbrae_st", "", " st", {"0 dB", "10 Hz"}},
                                           SReadoutCase{"lumbrae_mono", "", " st", {"0 dB"}},
                                           SReadoutCase{
                                               "quadrell_ms", "Hz", " Hz", {"0 dB", "-60", "-5 s", "0 s"}},
                                           SReadoutCase{"quadrell_mono", "Hz", " Hz", {}}));

using LumbraeFactorySkin = CFactorySkinHost;

// With nothing found the analyzer reports 0 Hz: each frequency readout is hidden, and its note's dash
// stands alone; a tone brings back those it finds, reading the frequency found.
TEST_F(LumbraeFactorySkin, AFrequencyOf0HzShowsADashAlone)
{
    Open(FactorySkinOf("lumbrae_st"));
    Play(500);
    std::vector<std::pair<std::string, bool>> frequencies = Readouts("Hz");
    ASSERT_EQ(9u, frequencies.size()) << "centroid, lowest and highest of left, right and both";
    for (const auto& readout : frequencies)
    {
        EXPECT_FALSE(readout.second) << readout.first;
    }
    // A tone: the centroids at 1 kHz show, and only a frequency still reported as 0 Hz (the lowest, which
    // the lowest threshold finds in the DC bin) stays hidden.
    Play(1500, 0.5f, 2);
    frequencies = Readouts("Hz");
    for (const auto& readout : frequencies)
    {
        EXPECT_EQ(readout.first != "0.0Hz", readout.second) << readout.first;
    }
    EXPECT_NE(std::find_if(frequencies.begin(), frequencies.end(),
                           [](const std::pair<std::string, bool>& r)
                           { return r.first.rfind("1.0kHz", 0) == 0; }),
              frequencies.end());
}

class FactorySkinResets : public CFactorySkinHost, public ::testing::WithParamInterface<const char*>
{
};

// A reset is a momentary push button: pressed, its input is at its maximum; let go, back at rest.
TEST_P(FactorySkinResets, PressAndReleaseEndWithTheirInputAtRest)
{
    Open(FactorySkinOf(GetParam()));
    const std::vector<CImageParamToggleSwitch*> resets = Widgets<CImageParamToggleSwitch>();
    EXPECT_FALSE(resets.empty());
    for (CImageParamToggleSwitch* reset : resets)
    {
        IParam* input = reset->GetControl().GetParameter();
        const SGUIPoint at = reset->GetScreenPosition();
        headless::MouseMove(at.x + reset->GetSize().width / 2, at.y + reset->GetSize().height / 2);
        headless::MouseDown(headless::MouseButton::Left);
        headless::PumpUntilIdle();
        EXPECT_EQ(input->GetInfo()->GetMax(), input->GetValue()) << input->GetInfo()->GetName();
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
        EXPECT_EQ(input->GetInfo()->GetMin(), input->GetValue()) << input->GetInfo()->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FactorySkinResets,
                         ::testing::Values("quadrell_ms", "quadrell_st", "brenmoor_st", "lumbrae_st"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });
} // namespace
