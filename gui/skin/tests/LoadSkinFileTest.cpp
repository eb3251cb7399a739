#include "core/CTaskThread.h"
#include "core/CWorkerThreadHolder.h"
#include "core/ICommand.h"
#include "gui/skin/LoadSkinFile.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "lang/model/CNonModifiableParamAdapter.h"
#include "lang/model/CParamAdapter.h"
#include "lang/model/ModelRegistration.h"
#include "params/CAction.h"
#include "params/CParameter.h"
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
class CLoadSkinWorkCommand : public ICommand
{
public:
    explicit CLoadSkinWorkCommand(std::function<void()> work) : m_work(std::move(work)) {}
    void Run() override { m_work(); }

private:
    std::function<void()> m_work;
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
    IParam* GetAt(int32_t index) override { return index == 0 ? &input : nullptr; }
    CParameter input;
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
 * Two models on the worker: "eq" with a parameter gain (0..10 at 4), a read-only meter, an action and a
 * lone description; and one without name, with a parameter gain (0..10 at 7).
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
                RegisterParameter("gain", &eqGain, eq.GetRegistry());
                RegisterNonModifiableParameter("meter", static_cast<INonModifiableParam*>(&eqMeter),
                                               eq.GetRegistry());
                RegisterAction("act", &eqAction, eq.GetRegistry());
                ModelRegistration::RegisterInfo(eq.GetRegistry(), "about", eqGain.GetInfo());
                RegisterParameter("gain", &plainGain, plain.GetRegistry());
            });
    }
    ~SLoadSkinModels()
    {
        OnWorker(
            [this]()
            {
                eq.GetRegistry().Clear();
                plain.GetRegistry().Clear();
            });
    }
    void OnWorker(const std::function<void()>& work)
    {
        CLoadSkinWorkCommand command(work);
        worker->Send(&command, false);
    }

    CTaskThread* worker;
    CParameter eqGain;
    CParameter eqMeter;
    CAction eqAction;
    CParameter plainGain;
    CEditorModel eq;
    CEditorModel plain;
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
    ASSERT_TRUE(Load(R"(<SKIN><EXPOSED_OBJECTS object_ids="input0;dsp.input0;play;eq.gain;eq.meter;gain"/></SKIN>)",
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
    ASSERT_TRUE(Load(R"(<SKIN><EXPOSED_OBJECTS object_ids="eq.act;eq.about;none"/></SKIN>)",
                     {{"none", nullptr}}));
    EXPECT_THAT(Lines(1), ElementsAre("eq.act: cannot register object. Unknown object id.",
                                      "eq.about: cannot register object. Unknown object id.",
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
} // namespace
