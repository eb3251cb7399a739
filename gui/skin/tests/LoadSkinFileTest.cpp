#include "gui/skin/LoadSkinFile.h"
#include "core/CFunctionCommand.h"
#include "core/CTaskThread.h"
#include "core/CWorkerThreadHolder.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "lang/model/CCurveAdapter.h"
#include "lang/model/CNonModifiableParamAdapter.h"
#include "lang/model/CParamAdapter.h"
#include "lang/model/CSurfaceAdapter.h"
#include "lang/model/ModelRegistration.h"
#include "params/CAction.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurve.h"
#include "params/CParameter.h"
#include "params/CSurface.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Loading a skin file with the plug-in's parameters, the editor's actions and
// the models' objects published for it; the models live on the worker thread.

using testing::Contains;
using testing::ElementsAre;

namespace
{
/** z = a constant. */
class CLoadSkinFlatSurface : public I2ParamsFunction
{
public:
    explicit CLoadSkinFlatSurface(float value) : m_value(value) {}
    float GetValue(float, float) const override { return m_value; }
    I2ParamsFunction* Clone() const override { return new CLoadSkinFlatSurface(m_value); }
    const char* GetClassID() const override { return "LoadSkinFlatSurface"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    float m_value;
};

/** The skin window as the editor makes it: its editor model posts to the window's own GUI-thread invoker. */
class CLoadSkinWindow : public CTestSkinWindow
{
public:
    ~CLoadSkinWindow() override
    {
        owned.clear();
        DisposeEditorModel();
    }
    IEditorModel* GetEditorModel() override
    {
        if (editorModel == nullptr)
        {
            editorModel = std::make_unique<CEditorModel>(nullptr, GetInvoker());
        }
        return editorModel.get();
    }
    /** Deletes the adapters (they leave their model objects on the worker). */
    void DisposeEditorModel()
    {
        if (editorModel != nullptr)
        {
            editorModel->Clear();
            editorModel.reset();
        }
    }
    std::unique_ptr<CEditorModel> editorModel;
};

/** One plug-in input for the skin. */
class CLoadSkinInputs : public IHostParamBindingArray
{
public:
    CLoadSkinInputs() { input.GetModifiableInfo().SetMax(1.0f); }
    int32_t GetCount() const override { return 1; }
    IParam* GetAt(int32_t index) override { return index == 0 ? binding : nullptr; }
    CParameter input;
    IParam* binding = &input;
};

class CLoadSkinContext : public IPluginContext
{
public:
    IModuleInfo* GetProductInfo() const override { return nullptr; }
    const IPinsInfo* GetPins() const override { return nullptr; }
    IHostParamBindingArray* GetHostInputBindings() const override { return &inputs; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return nullptr; }
    ICurveEntryArray* GetCurveEntries() const override { return nullptr; }
    IModelLoader* GetModelLoader() const override { return nullptr; }
    ISerializable* GetEffectState() const override { return nullptr; }
    IUndoHistory* GetUndoHistory() const override { return nullptr; }
    IMIDIMappingSet* GetMIDIMappings() const override { return nullptr; }
    IGlobalSettings* GetGlobalSettings() const override { return nullptr; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return nullptr; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return nullptr; }
    IProductPaths* GetProductPaths() const override { return nullptr; }
    mutable CLoadSkinInputs inputs;
};

/**
 * Two models on the worker: "eq" exposing a parameter gain (0..10 at 4), a read-only meter, a curve response
 * and a read-only one shape, a surface map and a read-only one heat, an action and a lone description, and
 * keeping a parameter it does not expose; and one without name, exposing a parameter gain (0..10 at 7).
 */
struct SLoadSkinModels
{
    explicit SLoadSkinModels(CTaskThread* worker) : worker(worker), eq(worker, worker), plain(worker, worker)
    {
        OnWorker(
            [this]()
            {
                eq.SetName("eq");
                for (CParameter* parameter : {&eqGain, &eqMeter, &plainGain})
                {
                    parameter->GetModifiableInfo().SetMax(10.0f);
                }
                eqGain.SetValue(4.0f);
                eqMeter.SetValue(2.0f);
                plainGain.SetValue(7.0f);
                RegisterParameter("gain", &eqGain, eq.GetSecondRegistry());
                RegisterNonModifiableParameter("meter", static_cast<INonModifiableParam*>(&eqMeter),
                                               eq.GetSecondRegistry());
                RegisterCurve("response", &response, eq.GetSecondRegistry());
                RegisterNonModifiableCurve("shape", static_cast<INonModifiableCurve*>(&shape),
                                           eq.GetSecondRegistry());
                RegisterSurface("map", &map, eq.GetSecondRegistry());
                RegisterNonModifiableSurface("heat", static_cast<INonModifiableSurface*>(&heat),
                                             eq.GetSecondRegistry());
                RegisterAction("act", &eqAction, eq.GetSecondRegistry());
                ModelRegistration::RegisterInfo(eq.GetSecondRegistry(), "about", eqGain.GetInfo());
                RegisterParameter("gain", &plainGain, plain.GetSecondRegistry());
                // What the model's state keeps but does not expose stays out of the skin.
                RegisterParameter("kept", &eqKept, eq.GetRegistry());
            });
    }
    ~SLoadSkinModels()
    {
        OnWorker(
            [this]()
            {
                eq.GetRegistry().Clear();
                eq.GetSecondRegistry().Clear();
                plain.GetSecondRegistry().Clear();
            });
    }
    void OnWorker(const std::function<void()>& work)
    {
        CFunctionCommand command(work);
        worker->Send(&command, false);
    }

    CTaskThread* worker;
    CParameter eqGain;
    CParameter eqMeter;
    CCurve response;
    CCurve shape;
    CSurface map;
    CSurface heat;
    CAction eqAction;
    CParameter plainGain;
    CParameter eqKept;
    CEditorModel eq;
    CEditorModel plain;
};

/** Counts what a notifier tells it while it lives. */
class CLoadSkinHeard : public CCountingListener
{
public:
    explicit CLoadSkinHeard(INotifier* notifier) : m_notifier(notifier) { m_notifier->AddListener(this); }
    ~CLoadSkinHeard() override { m_notifier->RemoveListener(this); }

private:
    INotifier* m_notifier;
};

/** Sets the constant Function of a value (a curve's or a surface's) on `target`. */
template <class Function, class Target> std::function<void(float)> LoadSkinSetter(Target* target)
{
    return [target](float value)
    {
        Function function(value);
        target->SetValue(&function);
    };
}

/** A function object published in the skin, seen from the editor and, on the worker only, at its source. */
struct SLoadSkinFunctionCase
{
    const char* id;
    IObservable* adapter;
    IChangeControl* adapterControl;
    /** The adapter's function at 0. */
    std::function<float()> shown;
    /** The editor sets a constant function. */
    std::function<void(float)> setFromEditor;
    IChangeControl* source;
    std::function<void(float)> change;
    std::function<float()> sourceValue;
};

class LoadSkinFileTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        window = std::make_unique<CLoadSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
        models = std::make_unique<SLoadSkinModels>(worker.Get());
    }
    void TearDown() override
    {
        // The adapters go before the models they are attached to.
        window.reset();
        models.reset();
        SkinTest::TearDown();
    }

    CLoadSkinWindow& Window() { return static_cast<CLoadSkinWindow&>(*window); }
    CObjectRegistry& Exposed() { return Window().editorModel->GetSecondRegistry(); }

    /** Loads a skin that keeps the objects `ids` names (';'-separated) where the test can look. */
    bool LoadExposing(const std::string& ids)
    {
        return Load("<SKIN><EXPOSED_OBJECTS object_ids=\"" + ids + "\"/></SKIN>");
    }

    /** The modifiable curve and surface of "eq", published as eq.response and eq.map. */
    std::vector<SLoadSkinFunctionCase> FunctionCases()
    {
        ICurve* curve = Exposed().GetCurve("eq.response");
        ISurface* surface = Exposed().GetSurface("eq.map");
        CCurve& response = models->response;
        CSurface& map = models->map;
        return {
            {"eq.response", curve, curve, [curve]() { return curve->GetValue()->GetValue(0.0f); },
             LoadSkinSetter<CConstantParamFunction>(curve), &response,
             LoadSkinSetter<CConstantParamFunction>(&response),
             [&response]() { return response.GetValue()->GetValue(0.0f); }},
            {"eq.map", surface, surface, [surface]() { return surface->GetValue()->GetValue(0.0f, 0.0f); },
             LoadSkinSetter<CLoadSkinFlatSurface>(surface), &map, LoadSkinSetter<CLoadSkinFlatSurface>(&map),
             [&map]() { return map.GetValue()->GetValue(0.0f, 0.0f); }},
        };
    }

    /** Writes the skin text to "skin.xml" in the test's folder and loads it with the fixture's objects. */
    bool Load(const std::string& text, const std::vector<SSkinAction>& actions = {})
    {
        const std::string path = Folder() + "/skin.xml";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
        {
            return false;
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return LoadSkinFile(&resources, actions, path.c_str(), window.get(), &context, &log,
                            {&models->eq, &models->plain}, &changes, &stateChanges);
    }

    CWorkerThreadHolder worker;
    std::unique_ptr<SLoadSkinModels> models;
    CLoadSkinContext context;
    CCountingListener changes;
    CCountingListener stateChanges;
};

TEST_F(LoadSkinFileTest, PublishesParametersActionsAndModelParametersThroughAdapters)
{
    CAction play;
    // The skin keeps what it names in its editor model's second registry, where the test can look.
    ASSERT_TRUE(Load(R"(<SKIN><EXPOSED_OBJECTS object_ids="input0;dsp.input0;play;eq.gain;eq.meter;gain;)"
                     R"(eq.response;eq.shape;eq.map;eq.heat"/></SKIN>)",
                     {{"play", &play}, {"none", nullptr}}));
    EXPECT_THAT(Lines(0), ElementsAre());

    EXPECT_EQ(&play, Exposed().GetAction("play"));
    ASSERT_NE(nullptr, Exposed().GetParameter("input0"));
    Exposed().GetParameter("input0")->SetValue(0.5f);
    EXPECT_EQ(0.5f, context.inputs.input.GetValue());
    EXPECT_EQ(1, changes.count);
    EXPECT_EQ(1, stateChanges.count);

    // Each model object under the model's name and its identifier, or the identifier alone.
    auto* eqGain = dynamic_cast<CParamAdapter*>(Exposed().GetParameter("eq.gain"));
    ASSERT_NE(nullptr, eqGain);
    EXPECT_EQ(4.0f, eqGain->GetValue());
    auto* plainGain = dynamic_cast<CParamAdapter*>(Exposed().GetParameter("gain"));
    ASSERT_NE(nullptr, plainGain);
    EXPECT_EQ(7.0f, plainGain->GetValue());
    // A read-only object is wrapped read-only.
    INonModifiableParam* meter = Exposed().GetNonModifiableParameter("eq.meter");
    EXPECT_NE(nullptr, dynamic_cast<CNonModifiableParamAdapter*>(meter));
    EXPECT_EQ(nullptr, dynamic_cast<CParamAdapter*>(meter));
    EXPECT_EQ(2.0f, meter->GetValue());
    // Curves and surfaces likewise, each wrapped as the first kind it answers.
    EXPECT_NE(nullptr, dynamic_cast<CCurveAdapter*>(Exposed().GetCurve("eq.response")));
    INonModifiableCurve* shape = Exposed().GetNonModifiableCurve("eq.shape");
    EXPECT_NE(nullptr, dynamic_cast<CNonModifiableCurveAdapter*>(shape));
    EXPECT_EQ(nullptr, dynamic_cast<CCurveAdapter*>(shape));
    EXPECT_NE(nullptr, dynamic_cast<CSurfaceAdapter*>(Exposed().GetSurface("eq.map")));
    INonModifiableSurface* heat = Exposed().GetNonModifiableSurface("eq.heat");
    EXPECT_NE(nullptr, dynamic_cast<CNonModifiableSurfaceAdapter*>(heat));
    EXPECT_EQ(nullptr, dynamic_cast<CSurfaceAdapter*>(heat));

    // The adapters talk to the worker's objects: a write arrives there, and a change there comes back
    // through the editor model's invoker.
    eqGain->SetValue(5.0f);
    float seen = 0.0f;
    models->OnWorker([&]() { seen = models->eqGain.GetValue(); });
    EXPECT_EQ(5.0f, seen);
    models->OnWorker([&]() { models->plainGain.SetValue(9.0f); });
    EXPECT_EQ(7.0f, plainGain->GetValue());
    headless::PumpUntilIdle();
    EXPECT_EQ(9.0f, plainGain->GetValue());
}

TEST_F(LoadSkinFileTest, LeavesUnpublishedWhatIsNoValueAndNullActions)
{
    ASSERT_TRUE(Load(R"(<SKIN><EXPOSED_OBJECTS object_ids="eq.act;eq.about;eq.kept;none"/></SKIN>)",
                     {{"none", nullptr}}));
    EXPECT_THAT(Lines(1), ElementsAre("eq.act: cannot register object. Unknown object id.",
                                      "eq.about: cannot register object. Unknown object id.",
                                      "eq.kept: cannot register object. Unknown object id.",
                                      "none: cannot register object. Unknown object id."));
}

TEST_F(LoadSkinFileTest, ReportsASkinThatDoesNotParse)
{
    EXPECT_FALSE(Load("<SKIN><TEXT"));
    EXPECT_THAT(Lines(2), Contains("Parsing the skin..."));
    EXPECT_THAT(Lines(0), Contains("Fatal error: skin parsing failed"));
    // The root must be SKIN.
    log.Clear();
    Load("<MODEL/>");
    EXPECT_THAT(Lines(0), Contains("Invalid file: root element must be 'SKIN'"));
}
TEST_F(LoadSkinFileTest, ABurstOfChangesOnTheWorkerReachesTheWidgetsOnceWithTheLastValue)
{
    ASSERT_TRUE(LoadExposing("eq.response;eq.map"));
    for (const SLoadSkinFunctionCase& item : FunctionCases())
    {
        SCOPED_TRACE(item.id);
        ASSERT_NE(nullptr, item.adapter);
        CLoadSkinHeard widget(item.adapter->GetChangeNotifier());
        headless::PumpUntilIdle();
        models->OnWorker(
            [&]()
            {
                for (int value = 1; value <= 1000; ++value)
                {
                    item.change(static_cast<float>(value));
                }
            });
        EXPECT_EQ(0, widget.count);
        EXPECT_NE(1000.0f, item.shown());
        // One synchronisation was posted for the burst, and it is all the GUI thread has to do.
        EXPECT_EQ(1, headless::PumpUntilIdle());
        EXPECT_EQ(1, widget.count);
        EXPECT_EQ(1000.0f, item.shown());
        headless::PumpUntilIdle();
        EXPECT_EQ(1, widget.count);
    }
}

TEST_F(LoadSkinFileTest, DestroyingTheSkinWithSynchronizationsQueuedRunsNoneOfThem)
{
    ASSERT_TRUE(LoadExposing("eq.response;eq.map;eq.shape;eq.heat;eq.gain"));
    models->OnWorker(
        [&]()
        {
            CConstantParamFunction curve(5.0f);
            CLoadSkinFlatSurface surface(5.0f);
            models->response.SetValue(&curve);
            models->shape.SetValue(&curve);
            models->map.SetValue(&surface);
            models->heat.SetValue(&surface);
            models->response.BeginChange();
            models->eqGain.SetValue(6.0f);
        });
    // The skin goes with its adapters while their commands wait for the GUI thread: none may run on a
    // deleted adapter (AddressSanitizer would see it).
    Window().DisposeEditorModel();
    headless::PumpUntilIdle();

    // The editor opens again: the new skin's adapter hears the next change once.
    ASSERT_TRUE(LoadExposing("eq.response"));
    std::vector<SLoadSkinFunctionCase> cases = FunctionCases();
    CLoadSkinHeard widget(cases[0].adapter->GetChangeNotifier());
    EXPECT_EQ(5.0f, cases[0].shown());
    models->OnWorker([&]() { cases[0].change(7.0f); });
    headless::PumpUntilIdle();
    EXPECT_EQ(1, widget.count);
    EXPECT_EQ(7.0f, cases[0].shown());
}

TEST_F(LoadSkinFileTest, AValueSetInTheEditorIsReadAtOnceAndComesBackAsOneSynchronisation)
{
    ASSERT_TRUE(LoadExposing("eq.response;eq.map"));
    for (const SLoadSkinFunctionCase& item : FunctionCases())
    {
        SCOPED_TRACE(item.id);
        ASSERT_NE(nullptr, item.adapter);
        CLoadSkinHeard widget(item.adapter->GetChangeNotifier());
        item.setFromEditor(3.0f);
        EXPECT_EQ(3.0f, item.shown());
        EXPECT_EQ(0, widget.count);
        float atSource = 0.0f;
        models->OnWorker([&]() { atSource = item.sourceValue(); });
        EXPECT_EQ(3.0f, atSource);
        headless::PumpUntilIdle();
        EXPECT_EQ(1, widget.count);
        EXPECT_EQ(3.0f, item.shown());
    }
}

TEST_F(LoadSkinFileTest, GesturesNotifyOnceOnEachSideAndFollowTheModel)
{
    ASSERT_TRUE(LoadExposing("eq.response;eq.map"));
    for (const SLoadSkinFunctionCase& item : FunctionCases())
    {
        SCOPED_TRACE(item.id);
        ASSERT_NE(nullptr, item.adapterControl);
        CLoadSkinHeard begins(item.adapterControl->GetBeginChangeNotifier());
        CLoadSkinHeard ends(item.adapterControl->GetEndChangeNotifier());
        bool atSource = false;

        // Begun twice in the editor: one notification, and the model's echo adds none.
        item.adapterControl->BeginChange();
        item.adapterControl->BeginChange();
        EXPECT_EQ(1, begins.count);
        EXPECT_TRUE(item.adapterControl->IsChanging());
        models->OnWorker([&]() { atSource = item.source->IsChanging(); });
        EXPECT_TRUE(atSource);
        headless::PumpUntilIdle();
        EXPECT_EQ(1, begins.count);
        item.adapterControl->EndChange();
        headless::PumpUntilIdle();
        EXPECT_EQ(1, ends.count);
        models->OnWorker([&]() { atSource = item.source->IsChanging(); });
        EXPECT_FALSE(atSource);

        // A gesture on the model's side reaches the editor when the GUI thread runs.
        models->OnWorker([&]() { item.source->BeginChange(); });
        EXPECT_FALSE(item.adapterControl->IsChanging());
        headless::PumpUntilIdle();
        EXPECT_TRUE(item.adapterControl->IsChanging());
        EXPECT_EQ(2, begins.count);
        models->OnWorker([&]() { item.source->EndChange(); });
        headless::PumpUntilIdle();
        EXPECT_FALSE(item.adapterControl->IsChanging());
        EXPECT_EQ(2, ends.count);
    }
}
} // namespace
