// Hosts call one effect from several threads at once: the audio thread, the GUI thread and threads of their
// own. These tests start threads (the suites are named "...Threads") and belong in the ThreadSanitizer run.

#include "BuiltDeliverables.h"
#include "deliverables/tests/DeliverableTestSupport.h"

#include "core/CProductPaths.h"
#include "deliverables/tests/EditorHostSupport.h"
#include "lang/model/CModelLoader.h"
#include "params/ParamsRegistration.h"
#include "plugin/IModelLoader.h"
#include "plugin/dsp/filters/DSPRegistration.h"
#include "plugin/vst/CVSTEffect.h"
#include "products/parametric_eq/CParametricEQPlugin.h"
#include "testing/CAllocationScope.h"
#include "testing/CLockScope.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{

/** Threads that wait for each other before they start their loops. */
class CLatch
{
public:
    explicit CLatch(int count) : m_count(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_count == 0)
            m_arrived.notify_all();
        else
            m_arrived.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_count;
};

/**
 * A host's audio thread: from the latch until Stop, blocks of a square wave whose level steps at every block
 * (so that meters move at every poll of the outputs), what each block allocates and the locks it waits for
 * counted. `beforeBlock` (with the block's number) runs inside the counting, before the block.
 */
class CCountedAudioThread
{
public:
    CCountedAudioThread(AEffect* effect, int32_t block, CLatch& start,
                        std::function<void(int64_t)> beforeBlock = nullptr)
        : m_thread(
              [this, effect, block, &start, beforeBlock]
              {
                  std::vector<float> left(block), right(block), outLeft(block), outRight(block);
                  float* in[2] = {left.data(), right.data()};
                  float* out[2] = {outLeft.data(), outRight.data()};
                  start.ArriveAndWait();
                  do
                  {
                      const int64_t number = m_blocks.load();
                      const float level = 0.05f + 0.9f * static_cast<float>(number % 17) / 16.0f;
                      for (int32_t i = 0; i < block; ++i)
                      {
                          left[i] = level * ((i / 8) % 2 ? 1.0f : -1.0f);
                          right[i] = 0.5f * left[i];
                      }
                      const CAllocationScope allocationProbe;
                      const CLockScope lockProbe;
                      if (beforeBlock)
                          beforeBlock(number);
                      effect->processReplacing(effect, in, out, block);
                      m_allocations += allocationProbe.GetCount() + allocationProbe.GetReleaseCount();
                      m_locks += lockProbe.GetCount();
                      m_blocks.fetch_add(1);
                  } while (!m_stop.load());
              })
    {
    }
    ~CCountedAudioThread()
    {
        if (m_thread.joinable())
            Stop();
    }
    CCountedAudioThread(const CCountedAudioThread&) = delete;
    CCountedAudioThread& operator=(const CCountedAudioThread&) = delete;

    int64_t Blocks() const { return m_blocks.load(); }
    /** Ends the thread after the block under way; the counts are final then. */
    void Stop()
    {
        m_stop.store(true);
        m_thread.join();
    }
    int64_t Allocations() const { return m_allocations; }
    int64_t Locks() const { return m_locks; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_blocks{0};
    int64_t m_allocations = 0;
    int64_t m_locks = 0;
    std::thread m_thread;
};

/** What every host answers; nothing is recorded, so any thread may call it. */
intptr_t SharedHostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        return 512;
    default:
        return 0;
    }
}

/** One effect of a built library, opened as a host opens it, for calls from several threads. */
class CSharedHost
{
public:
    explicit CSharedHost(const char* path)
    {
        m_library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
            return;
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(m_library, "VSTPluginMain"));
        m_effect = entry != nullptr ? entry(&SharedHostCallback) : nullptr;
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(effSetBlockSize, 0, 512);
    }
    ~CSharedHost()
    {
        Dispatch(effClose);
        if (m_library != nullptr)
            dlclose(m_library);
    }
    CSharedHost(const CSharedHost&) = delete;
    CSharedHost& operator=(const CSharedHost&) = delete;

    AEffect* Effect() const { return m_effect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const
    {
        return m_effect != nullptr ? m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt) : 0;
    }
    std::string Text(int32_t opcode, int32_t index) const
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        text[sizeof(text) - 1] = 0;
        return text;
    }

private:
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
};

class DeliverableThreads : public ::testing::TestWithParam<SBuiltDeliverable>
{
};
} // namespace

// A host restarts the processing (effMainsChanged off and on) on its audio thread while its editor thread
// asks for every parameter's texts and reads the chunk it was handed last: the texts and the chunk stay whole
// and the same, and nothing the one thread frees or rewrites is read by the other (the sanitizer builds
// report any such access).
TEST_P(DeliverableThreads, ResumeWhileAnotherThreadReadsEveryParameterText)
{
    CSharedHost host(GetParam().path);
    ASSERT_NE(host.Effect(), nullptr) << GetParam().path;
    const int32_t count = host.Effect()->numParams;
    std::vector<std::string> names, labels;
    for (int32_t i = 0; i < count; ++i)
    {
        names.push_back(host.Text(effGetParamName, i));
        labels.push_back(host.Text(effGetParamLabel, i));
    }
    void* chunk = nullptr;
    const intptr_t chunkSize = host.Dispatch(effGetChunk, 1, 0, &chunk);
    ASSERT_GT(chunkSize, 1);
    const std::string chunkText(static_cast<const char*>(chunk), static_cast<size_t>(chunkSize));
    host.Dispatch(effMainsChanged, 0, 1);

    // The restarter keeps going until the reader has made its passes, so every pass overlaps restarts
    // however the two threads are scheduled.
    constexpr int64_t kRestarts = 200;
    constexpr int64_t kPasses = 20;
    CLatch start(2);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> passes{0};
    int64_t restarts = 0;
    std::vector<std::string> wrong;
    std::thread restarter(
        [&]
        {
            start.ArriveAndWait();
            do
            {
                host.Dispatch(effMainsChanged, 0, 0);
                host.Dispatch(effMainsChanged, 0, 1);
                ++restarts;
            } while (restarts < kRestarts || passes.load() < kPasses);
            stop.store(true);
        });
    std::thread reader(
        [&]
        {
            start.ArriveAndWait();
            do
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const std::string name = host.Text(effGetParamName, i);
                    host.Text(effGetParamDisplay, i);
                    const std::string label = host.Text(effGetParamLabel, i);
                    if ((name != names[i] || label != labels[i]) && wrong.size() < 10)
                        wrong.push_back(std::to_string(i) + ": \"" + name + "\" \"" + label + "\"");
                }
                if (chunkText.compare(0, std::string::npos, static_cast<const char*>(chunk),
                                      static_cast<size_t>(chunkSize)) != 0 &&
                    wrong.size() < 10)
                    wrong.push_back("the chunk changed");
                passes.fetch_add(1);
            } while (!stop.load());
        });
    restarter.join();
    reader.join();
    host.Dispatch(effMainsChanged, 0, 0);

    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_GE(restarts, kRestarts);
    EXPECT_GE(passes.load(), kPasses);
}

INSTANTIATE_TEST_SUITE_P(Built, DeliverableThreads, ::testing::ValuesIn(kBuiltDeliverables),
                         [](const ::testing::TestParamInfo<SBuiltDeliverable>& info)
                         { return std::string(info.param.name); });

namespace
{
/**
 * quadrell_ms's effect made in this process from the parts its library is made of (the mid/side equalizer,
 * the model loader and the model files of its built data folder), so a test can reach its model loader.
 */
class CQuadrellMSInProcess
{
public:
    CQuadrellMSInProcess()
        : m_paths((std::string(BuiltDeliverablePath("quadrell_ms"))
                       .substr(0, std::string(BuiltDeliverablePath("quadrell_ms")).rfind('/') + 1) +
                   "quadrell_ms data")
                      .c_str(),
                  "")
    {
        static const bool registered = (RegisterParamsClasses(), RegisterDSPClasses(), true);
        (void)registered;
        SLibraryServices services;
        services.paths = &m_paths;
        services.createModelLoader = &CModelLoader::Create;
        m_effect = new CVSTEffect(new CParametricEQPlugin, &SharedHostCallback, nullptr, 20.0, nullptr,
                                  nullptr, services);
    }
    ~CQuadrellMSInProcess() { delete m_effect; }
    CQuadrellMSInProcess(const CQuadrellMSInProcess&) = delete;
    CQuadrellMSInProcess& operator=(const CQuadrellMSInProcess&) = delete;

    CVSTEffect& Effect() { return *m_effect; }
    IModelLoader& ModelLoader() { return *m_effect->GetContext().GetModelLoader(); }
    const char* ModelPath() const { return m_paths.GetModelPath(); }

private:
    CProductPaths m_paths;
    CVSTEffect* m_effect;
};
} // namespace

// The audio thread runs blocks whose meters move and whose inputs the host automates from that thread, while
// another thread loads and unloads the model, whose objects subscribe to and leave the parameters' listener
// lists on the worker: no block allocates or waits for a lock.
TEST(QuadrellMSThreads, ProcessingNeverWaitsWhileTheModelLoadsAndUnloads)
{
    CQuadrellMSInProcess quadrell;
    ASSERT_TRUE(std::ifstream(quadrell.ModelPath()).good()) << quadrell.ModelPath();
    CVSTEffect& effect = quadrell.Effect();
    AEffect* e = effect.getAeffect();
    constexpr int32_t kBlock = 256;
    e->dispatcher(e, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    const int32_t lowGainMid = 10;

    // Loading goes on until the audio thread has processed its blocks, so the blocks overlap loads and
    // unloads however the two threads are scheduled.
    constexpr int64_t kLoads = 20;
    constexpr int64_t kBlocks = 200;
    CLatch start(2);
    int64_t loads = 0;
    CCountedAudioThread audio(e, kBlock, start,
                              [&](int64_t block)
                              {
                                  // The host automates a gain from its audio thread.
                                  effect.setParameterAutomated(lowGainMid,
                                                               static_cast<float>(block % 11) / 10.0f);
                              });
    start.ArriveAndWait();
    do
    {
        quadrell.ModelLoader().UnloadModel();
        quadrell.ModelLoader().LoadModel();
        ++loads;
    } while (loads < kLoads || audio.Blocks() < kBlocks);
    audio.Stop();
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);

    EXPECT_GE(loads, kLoads);
    EXPECT_GE(audio.Blocks(), kBlocks);
    void* chunk = nullptr;
    const intptr_t size = e->dispatcher(e, effGetChunk, 1, 0, &chunk, 0.0f);
    EXPECT_NE(std::string(static_cast<const char*>(chunk), static_cast<size_t>(size)).find("ms_link"),
              std::string::npos)
        << "the model's state is in the chunk";
    EXPECT_EQ(audio.Allocations(), 0) << "in " << audio.Blocks() << " blocks";
    EXPECT_EQ(audio.Locks(), 0) << "in " << audio.Blocks() << " blocks";
}

/**
 * Runs blocks of the copy whose outputs move at every poll while its editor is open and the GUI thread idles
 * it, its timers refreshing the skin's mirrors of the plug-in's values; expects that no block allocates or
 * waits for a lock. `closed` looks at the host after the editor closed. The outputs reach the editor through
 * the worker, and a factory skin's curves through the models, which the worker refreshes on its timers: all
 * on the virtual clock, each move of which waits for the worker to catch up, however the threads are
 * scheduled.
 */
void ProcessWhileTheOpenEditorIsPumped(const CEditorLibraryCopy& copy,
                                       const std::function<void(CSharedHost&)>& closed)
{
    // Kept mapped, as the editor host tests keep their libraries: its window layer's process-wide state
    // stays.
    void* library = dlopen(copy.LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(nullptr, library) << dlerror();
    const SHeadlessHostHooks* hooks =
        reinterpret_cast<const SHeadlessHostHooks* (*)()>(dlsym(library, kHeadlessHostHooksSymbol))();
    ASSERT_NE(nullptr, hooks);
    hooks->reset();
    hooks->useVirtualClock();
    void* hostWindow = hooks->addHostWindow(100, 100, 500, 400);
    {
        CSharedHost host(copy.LibraryPath().c_str());
        AEffect* e = host.Effect();
        ASSERT_NE(nullptr, e);
        constexpr int32_t kBlock = 256;
        host.Dispatch(effSetBlockSize, 0, kBlock);
        host.Dispatch(effMainsChanged, 0, 1);
        ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));

        // The GUI thread idles until the audio thread has processed its blocks, and the audio thread goes on
        // until the GUI thread has made its idle calls, so the two overlap however they are scheduled.
        constexpr int64_t kBlocks = 400;
        constexpr int64_t kIdles = 100;
        CLatch start(2);
        int64_t idles = 0;
        CCountedAudioThread audio(e, kBlock, start);
        start.ArriveAndWait();
        do
        {
            host.Dispatch(effEditIdle);
            hooks->advanceTime(10);
            ++idles;
        } while (idles < kIdles || audio.Blocks() < kBlocks);
        audio.Stop();
        host.Dispatch(effEditIdle);
        host.Dispatch(effEditClose);
        host.Dispatch(effMainsChanged, 0, 0);

        closed(host);
        EXPECT_GE(idles, kIdles);
        EXPECT_GE(audio.Blocks(), kBlocks);
        EXPECT_EQ(audio.Allocations(), 0) << "in " << audio.Blocks() << " blocks";
        EXPECT_EQ(audio.Locks(), 0) << "in " << audio.Blocks() << " blocks";
    }
    EXPECT_EQ(0, hooks->pendingScriptSteps());
}

// An older generation's effect (a built test effect with its editor) runs blocks whose output moves at every
// poll while its editor is open and the GUI thread idles it: no block allocates or waits for a lock, and
// nothing the audio thread writes is read by the GUI thread unguarded (the ThreadSanitizer build reports any
// such access).
TEST(OlderEditorThreads, ProcessingNeverWaitsWhileTheOpenEditorIsPumped)
{
    CEditorLibraryCopy copy("generation_editor_older", false);
    std::ofstream(copy.DataFolder() + "/Skins/default.xml")
        << "<SKIN name=\"Older\" width=\"200\" height=\"120\"><ROW>"
           "<IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/>"
           "<IMAGE_PARAM_METER param_id=\"output0\" image=\"knob.bmp\" images_count=\"16\"/></ROW>"
           "<PARAM id=\"level\" min=\"-60\" max=\"0\" default=\"-60\"/><PARAM_LINK from=\"output0\" "
           "to=\"level\"/>"
           "<PERSISTENT_PARAMS param_ids=\"level\"/></SKIN>";
    ProcessWhileTheOpenEditorIsPumped(
        copy,
        [](CSharedHost& host)
        {
            // What the skin followed of the output reached the record the host
            // saves.
            void* chunk = nullptr;
            const intptr_t size = host.Dispatch(effGetChunk, 1, 0, &chunk);
            const std::string saved(static_cast<const char*>(chunk), static_cast<size_t>(size));
            EXPECT_NE(saved.find("<name>level</name>"), std::string::npos) << saved;
            EXPECT_EQ(saved.find("<name>level</name><value>-60</value>"), std::string::npos) << saved;
        });
}

// The meters with their factory skins: bars, readouts and level histories follow the audio through the
// editor's polled mirrors, and an open editor costs the audio thread no allocation and no lock.
TEST(OlderEditorThreads, TheMetersFactoryEditorsCostTheAudioThreadNothing)
{
    for (const char* name : {"ostrel_st", "vimbrel_ms"})
    {
        SCOPED_TRACE(name);
        const CEditorLibraryCopy copy(name, true);
        ProcessWhileTheOpenEditorIsPumped(copy, [](CSharedHost&) {});
    }
}
