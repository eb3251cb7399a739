/*
 * Tests of how CModelLoader loads, shares, saves and unloads models for a plug-in instance.
 * CTestPaths names the model files, CPluginWithPaths hands those paths to the loader, and
 * SInstance runs the loader through its calls: context, shared model, product model, and the
 * unloading at the end. The models live on a worker thread whose holder counts its references, and
 * the tests compare that count as instances come and go. Work on a model's objects is sent to that
 * worker, through RunOnWorker() or the model's invoker.
 */
#include "lang/model/CModelLoader.h"
#include "core/CWorkerThreadHolder.h"
#include "core/CXMLArchive.h"
#include "core/IInvoker.h"
#include "core/IProductPaths.h"
#include "lang/model/detail/CFunctionCommand.h"
#include "lang/model/tests/ModelFileSupport.h"
#include "lang/model/tests/ModelTestSupport.h"
#include "params/CEditorModel.h"
#include "params/IEditorModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace
{
// Holds its own copies of the two model paths. The pointers it returns stay valid only as long as
// the object lives, so tests declare it before the instances that use it.
class CTestPaths : public IProductPaths
{
public:
    CTestPaths(std::string model, std::string shared) : m_model(std::move(model)), m_shared(std::move(shared))
    {
    }
    const char* GetModelPath() const override { return m_model.c_str(); }
    const char* GetSharedModelPath() const override { return m_shared.c_str(); }
    const char* GetManualPath() const override { return ""; }
    const char* GetGlobalPrefsPath() const override { return ""; }
    const char* GetDefaultSkinPath() const override { return ""; }
    const char* GetFactoryPresetsPath() const override { return ""; }

private:
    std::string m_model;
    std::string m_shared;
};

/** The fake plug-in with product paths. */
class CPluginWithPaths : public CFakePlugin
{
public:
    explicit CPluginWithPaths(IProductPaths* paths) : m_paths(paths) {}
    IProductPaths* GetProductPaths() const override { return m_paths; }

private:
    // Borrowed, not owned: the paths must outlive the plug-in.
    IProductPaths* m_paths;
};

/** An instance as the effect drives its loader. */
struct SInstance
{
    // The context comes first because the loader gets the paths through the plug-in. The shared
    // model comes before the product model, whose link reads from shared.tilt and needs it to
    // exist.
    explicit SInstance(IProductPaths* paths) : plugin(paths)
    {
        loader.SetContext(&plugin);
        loader.LoadSharedModel();
        loader.LoadModel();
    }
    // The product model goes before the shared one, since its link still refers to a parameter
    // there.
    ~SInstance()
    {
        loader.SetContext(nullptr);
        loader.UnloadModel();
        loader.UnloadSharedModel();
    }
    /** The models as the editor asks for them, from the host's thread. */
    IEditorModel* Model() { return static_cast<IModelLoader&>(loader).GetModel(); }
    IEditorModel* Shared() { return static_cast<IModelLoader&>(loader).GetSharedModel(); }
    // Declared ahead of the loader, so the plug-in is still there while the loader is destroyed.
    CPluginWithPaths plugin;
    CModelLoader loader;
};

// The id is what the product model writes in front of the dot: "shared" and "tilt" make
// "shared.tilt". Because tilt is exposed, it is reachable from outside this model.
const char* const kShared = R"(<MODEL id="shared">
  <PARAM id="tilt" min="-6" max="6" exposed="true"/>
</MODEL>)";

// The second link is switched off, so a change of tilt does not move the plug-in input.
const char* const kModel = R"(<MODEL>
  <PARAM id="gain" min="-24" max="24" persistent="true"/>
  <PARAM_LINK from="gain" to="dsp.input0"/>
  <PARAM_LINK from="shared.tilt" to="dsp.input1" enabled="false"/>
</MODEL>)";

TEST(CModelLoaderTest, InstancesShareOneParsedSharedModelAndTheWorkerLivesWithThem)
{
    CTemporaryFolder folder;
    CTestPaths paths(folder.Write("Model/model.model", kModel), folder.Write("Model/shared.model", kShared));
    // The counts below are absolute, so a worker left over from an earlier test would spoil them.
    // That is why the test stops here if there is one.
    ASSERT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
    auto first = std::make_unique<SInstance>(&paths);
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 1);
    auto second = std::make_unique<SInstance>(&paths);
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 2);

    IEditorModel* shared = first->Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->Shared(), shared);
    int32_t count = 0;
    // The count is read on the worker and used right after the call, which relies on RunOnWorker()
    // returning once the work is done.
    second->loader.RunOnWorker([&]() { count = CModelLoader::GetSharedModelCount(); });
    EXPECT_EQ(count, 1);
    ASSERT_NE(first->Model(), nullptr);
    // The shared model is one object for both instances, while each has a product model of its
    // own.
    EXPECT_NE(first->Model(), second->Model());

    // Destroying the instance that loaded the shared model first must not take it away from the
    // second.
    first.reset();
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 1);
    EXPECT_EQ(second->Shared(), shared) << "the other instance keeps the shared model";
    second->loader.RunOnWorker([&]() { count = CModelLoader::GetSharedModelCount(); });
    EXPECT_EQ(count, 1);

    // The shared model's exposed object is reachable from the product model, which links it.
    bool linked = false;
    second->loader.RunOnWorker(
        [&]()
        {
            IParam* tilt = shared->GetSecondRegistry().GetParameter("tilt");
            tilt->SetValue(3.0f);
            linked = tilt->GetValue() == 3.0f;
        });
    EXPECT_TRUE(linked);

    // With the last instance gone the worker ends too. The count of 1 found afterwards is
    // therefore a newly loaded model, not one added to the old.
    second.reset();
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
    // A fresh worker finds the cache empty.
    SInstance third(&paths);
    third.loader.RunOnWorker([&]() { count = CModelLoader::GetSharedModelCount(); });
    EXPECT_EQ(count, 1);
}

TEST(CModelLoaderTest, TheEditorGetsTheModelsOnTheWorkerUntilTheyAreUnloaded)
{
    CTemporaryFolder folder;
    CTestPaths paths(folder.Write("Model/model.model", kModel), folder.Write("Model/shared.model", kShared));
    SInstance instance(&paths);
    const IModelLoader& constLoader = instance.loader;
    IEditorModel* model = instance.Model();
    IEditorModel* shared = instance.Shared();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(constLoader.GetModel(), model);
    EXPECT_EQ(constLoader.GetSharedModel(), shared);

    // The model is reached through its invoker, which runs the work on the worker, not on the caller.
    const std::thread::id caller = std::this_thread::get_id();
    // Starts as the caller's id, so the check also fails if the command never runs.
    std::thread::id ranOn = caller;
    IParam* gain = nullptr;
    CFunctionCommand command(
        [&]()
        {
            ranOn = std::this_thread::get_id();
            gain = model->GetRegistry().GetParameter("gain");
        });
    ASSERT_NE(model->GetSecondContext(), nullptr);
    // The command and what it captures sit on this stack, and the results are read in the next
    // lines, so Send() must have run it by the time it returns.
    model->GetSecondContext()->Send(&command, false);
    EXPECT_NE(ranOn, caller);
    EXPECT_NE(gain, nullptr);

    // The two models are unloaded separately. Once the product model is gone the getters give null
    // for it, both through the interface and through the const loader.
    instance.loader.UnloadModel();
    EXPECT_EQ(instance.Model(), nullptr);
    EXPECT_EQ(constLoader.GetModel(), nullptr);
    EXPECT_EQ(instance.Shared(), shared) << "the shared model stays until it is unloaded itself";
    instance.loader.UnloadSharedModel();
    EXPECT_EQ(constLoader.GetSharedModel(), nullptr);
}

TEST(CModelLoaderTest, WithoutModelFilesNoWorkerIsStartedAndTheStateRecordIsEmpty)
{
    CTemporaryFolder folder;
    // Nothing is written to the folder, so both paths name files that do not exist.
    CTestPaths paths(folder.Path() + "/Model/model.model", folder.Path() + "/Model/shared.model");
    {
        // The inner block destroys the instance before the last check, which shows that its
        // unloading does not start a worker either.
        SInstance instance(&paths);
        EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
        // Write() and Read() must succeed without a model, so that a host can save and restore
        // such an instance like any other.
        CXMLArchive archive("Root");
        EXPECT_TRUE(instance.loader.Write(archive));
        EXPECT_TRUE(instance.loader.Read(archive));
        EXPECT_EQ(instance.Model(), nullptr);
        EXPECT_EQ(instance.Shared(), nullptr);
        EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
    }
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
}

TEST(CModelLoaderTest, AModelWithAnErrorIsDiscardedAndTheInstanceGoesOn)
{
    CTemporaryFolder folder;
    // The first PARAM is valid and the second has no id. That one error drops the whole model, "a"
    // included, and not just the faulty element.
    CTestPaths paths(folder.Write("Model/model.model", "<MODEL><PARAM id=\"a\"/><PARAM/></MODEL>"),
                     folder.Path() + "/Model/shared.model");
    SInstance instance(&paths);
    EXPECT_EQ(instance.Model(), nullptr);
    CXMLArchive archive("Root");
    EXPECT_TRUE(instance.loader.Write(archive));
    // The plug-in's own parameters must go on working without a model.
    instance.plugin.inputs.GetAt(0)->SetValue(1.0f);
    EXPECT_EQ(instance.plugin.inputs.GetAt(0)->GetValue(), 1.0f);
}

TEST(CModelLoaderTest, ModelChangesReachTheLoadersNotifiersAndTheStateRoundTrips)
{
    CTemporaryFolder folder;
    CTestPaths paths(folder.Write("Model/model.model", kModel), folder.Write("Model/shared.model", kShared));
    // Gives the concrete parameter behind the loader's interface. It checks neither the cast nor
    // the model, so it may be used only after a successful load, and the tests call it on the
    // worker.
    auto gainOf = [](SInstance& instance)
    { return dynamic_cast<CEditorModel*>(instance.loader.GetModel())->GetRegistry().GetParameter("gain"); };
    // Declared outside the block, so that the state survives the instance that wrote it.
    CXMLArchive archive("Root");
    {
        SInstance instance(&paths);
        CCountingListener stateChanges;
        // Added after loading, so changes made during the load are not counted.
        instance.loader.GetStateChangeNotifier()->AddListener(&stateChanges);
        instance.loader.RunOnWorker([&]() { gainOf(instance)->SetValue(5.0f); });
        // The persistent parameter and the plug-in input that its link moved.
        EXPECT_EQ(stateChanges.count, 2);
        EXPECT_EQ(instance.plugin.inputs.GetAt(0)->GetValue(), 5.0f);
        // The listener is destroyed before the instance, so it has to be removed first.
        instance.loader.GetStateChangeNotifier()->RemoveListener(&stateChanges);
        EXPECT_TRUE(archive.WriteObject("model", instance.loader));
    }
    SInstance restored(&paths);
    // This instance has a plug-in and a product model of its own, so the 5 found below can only
    // have come from the archive.
    EXPECT_TRUE(archive.ReadObject("model", restored.loader));
    float gain = 0.0f;
    restored.loader.RunOnWorker([&]() { gain = gainOf(restored)->GetValue(); });
    EXPECT_EQ(gain, 5.0f);
    EXPECT_EQ(restored.plugin.inputs.GetAt(0)->GetValue(), 5.0f)
        << "the link carries the value into the plug-in";
}
} // namespace
