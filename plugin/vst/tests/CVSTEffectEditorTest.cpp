#include "plugin/vst/tests/EffectTestSupport.h"

#include "core/CTaskThread.h"
#include "core/CWorkerThreadHolder.h"
#include "core/IListener.h"
#include "core/INotifier.h"
#include "generations/early2007/Early2007Profiles.h"
#include "generations/older/OlderProfiles.h"
#include "params/IMIDICCSetting.h"
#include "params/IParamFunction.h"
#include "params/ResponseCurves.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "testing/CAllocationScope.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace effect_test;

namespace
{
/**
 * Records the thread of every notification and the value its source shows
 * then. Held, its next notification blocks until Release, so the thread that
 * triggered the list keeps the list's lock meanwhile.
 */
class CRecordingListener : public IListener
{
public:
    explicit CRecordingListener(std::function<float()> read) : m_read(std::move(read)) {}

    void OnNotify() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        threads.push_back(std::this_thread::get_id());
        values.push_back(m_read());
        m_changed.notify_all();
        if (m_hold)
        {
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_hold; });
        }
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    bool WaitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hold = false;
        }
        m_changed.notify_all();
    }

    /** Waits (10 s at most) until `count` notifications arrived; the worker may deliver them. */
    bool WaitForCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return values.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return values.size();
    }

    /** Read under the listener's lock (Count, WaitForCount) or once no delivery can run. */
    std::vector<std::thread::id> threads;
    std::vector<float> values;

private:
    std::function<float()> m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_holding = false;
};

/** The host's event list of one control change of controller 7 on channel 4; the value is set per block. */
struct SControllerEvent
{
    SControllerEvent()
    {
        event.type = kVstMidiType;
        event.byteSize = 24;
        event.midiData[0] = static_cast<char>(0xB3);
        event.midiData[1] = 7;
        events->numEvents = 1;
        events->events[0] = reinterpret_cast<VstEvent*>(&event);
    }
    SControllerEvent(const SControllerEvent&) = delete;
    SControllerEvent& operator=(const SControllerEvent&) = delete;

    VstMidiEvent event{};
    std::vector<unsigned char> block = std::vector<unsigned char>(sizeof(VstEvents) + sizeof(VstEvent*));
    VstEvents* events = reinterpret_cast<VstEvents*>(block.data());
};
} // namespace

// The audio thread never waits for a listener list that another thread holds and runs no listener: it marks
// what changed, and the host's next idle call or the worker's periodic delivery hands each change on once,
// with its latest value.
TEST_F(EffectFixture, ProcessingMarksChangesAndIdleOrWorkerDeliversThem)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    IMIDICCSetting& mapping = *effect->GetMIDIMappings().GetInputMappings().GetAt(1);
    mapping.SetValue(true);
    mapping.SetChannel(0);
    mapping.SetNumber(7);
    mapping.SetMin(-40.0f);
    mapping.SetMax(40.0f);
    mapping.SetCurve(kLinearResponseCurve);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    g_calls.clear();
    g_calls.reserve(64);

    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);
    CHostParamBinding& gain = *effect->GetParams().GetInputBindings().GetBinding(1);
    ICurveEntry& curve = *effect->GetContext().GetCurveEntries()->GetAt(0);
    IMIDICCEvent& lastEvent = *effect->GetMIDIMappings().GetLastEvent();
    CRecordingListener levelListener([&] { return level.GetValue(); });
    CRecordingListener gainListener([&] { return gain.GetValue(); });
    CRecordingListener curveListener(
        [&] { return std::unique_ptr<IParamFunction>(curve.GetValue())->GetValue(0.0f); });
    CRecordingListener eventListener([&] { return static_cast<float>(lastEvent.GetValue()); });
    level.GetChangeNotifier()->AddListener(&levelListener);
    gain.GetChangeNotifier()->AddListener(&gainListener);
    curve.GetChangeNotifier()->AddListener(&curveListener);
    lastEvent.GetChangeNotifier()->AddListener(&eventListener);

    // Two other threads hold the lists of the output and the input the blocks change.
    levelListener.Hold();
    gainListener.Hold();
    std::thread levelHolder([&] { level.NotifyValueChanged(); });
    std::thread gainHolder([&] { gain.NotifyValueChanged(); });
    ASSERT_TRUE(levelListener.WaitUntilHolding());
    ASSERT_TRUE(gainListener.WaitUntilHolding());

    SControllerEvent controller;
    Blocks blocks(2205); // one output poll per block
    const float levels[] = {-50.0f, -40.0f, -30.0f};
    const int controls[] = {100, 101, 102};
    int64_t allocations = 0;
    std::promise<void> finished;
    std::thread audio(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                product->level = levels[i];
                controller.event.midiData[2] = static_cast<char>(controls[i]);
                e->dispatcher(e, effProcessEvents, 0, 0, controller.events, 0.0f);
                CAllocationScope scope;
                blocks.Run(effect);
                allocations += scope.GetCount();
            }
            finished.set_value();
        });
    const bool completed =
        finished.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    levelListener.Release();
    gainListener.Release();
    const std::thread::id audioThread = audio.get_id();
    audio.join();
    levelHolder.join();
    gainHolder.join();
    ASSERT_TRUE(completed) << "the audio thread waited for a listener list held by another thread";
    EXPECT_EQ(0, allocations);

    // The host still hears of every changed output from the audio thread, as VST 2 hosts expect.
    EXPECT_EQ(3, CountCalls(audioMasterAutomate, 4));

    // The idle call, or the worker's delivery before it, hands the changes on, the last one with the
    // value of the last block (the level and the gain after their holders' own notifications). A slow
    // audio thread may see the worker deliver between blocks as well.
    const float gainDb = static_cast<float>(controls[2]) / 127.0f * 80.0f - 40.0f;
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    ASSERT_TRUE(levelListener.WaitForCount(2));
    ASSERT_TRUE(gainListener.WaitForCount(2));
    ASSERT_TRUE(curveListener.WaitForCount(1));
    ASSERT_TRUE(eventListener.WaitForCount(1));
    // Once delivered, nothing changed since: neither the next idle call nor the worker delivers anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t counts[] = {levelListener.Count(), gainListener.Count(), curveListener.Count(),
                             eventListener.Count()};
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    level.GetChangeNotifier()->RemoveListener(&levelListener);
    gain.GetChangeNotifier()->RemoveListener(&gainListener);
    curve.GetChangeNotifier()->RemoveListener(&curveListener);
    lastEvent.GetChangeNotifier()->RemoveListener(&eventListener);

    EXPECT_EQ(counts[0], levelListener.values.size());
    EXPECT_EQ(counts[1], gainListener.values.size());
    EXPECT_EQ(counts[2], curveListener.values.size());
    EXPECT_EQ(counts[3], eventListener.values.size());
    for (const CRecordingListener* listener : {&levelListener, &gainListener, &curveListener, &eventListener})
    {
        for (std::thread::id thread : listener->threads)
        {
            EXPECT_NE(audioThread, thread) << "a listener ran on the audio thread";
        }
    }
    // One delivery per block at most: the marks coalesce.
    EXPECT_LE(levelListener.values.size(), 4u);
    EXPECT_LE(gainListener.values.size(), 4u);
    EXPECT_LE(curveListener.values.size(), 3u);
    EXPECT_LE(eventListener.values.size(), 3u);
    EXPECT_NEAR(levels[2], levelListener.values.back(), 1e-3f);
    EXPECT_NEAR(gainDb, gainListener.values.back(), 1e-3f);
    EXPECT_NEAR(gainDb, curveListener.values.back(), 1e-3f);
    EXPECT_EQ(static_cast<float>(controls[2]), eventListener.values.back());
}

namespace
{
/** An editor whose window always opens. */
class COpeningEditor : public AEffEditor
{
public:
    using AEffEditor::AEffEditor;
    intptr_t open(void* ptr) override
    {
        AEffEditor::open(ptr);
        return 1;
    }
};
} // namespace

// While the editor is open the host's idle calls deliver what the blocks marked, so the blocks ask nothing of
// the worker; once it closes the worker delivers again, at once what the idle calls left.
TEST_F(EffectFixture, WithTheEditorOpenTheIdleCallsDeliverAndTheBlocksDoNotWakeTheWorker)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    effect->SetEditorAdapter(new COpeningEditor(effect));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    CWorkerThreadHolder holder;
    const CTaskThread& worker = *holder.Get();
    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);
    CRecordingListener levelListener([&] { return level.GetValue(); });
    level.GetChangeNotifier()->AddListener(&levelListener);
    ASSERT_EQ(1, e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f));

    // Sound for twelve poll periods, every one changing the level, and an idle call after every third.
    Blocks blocks(2205);
    const uint64_t wakesBefore = worker.GetWakeRequestCount();
    size_t idleCalls = 0;
    for (int i = 0; i < 12; ++i)
    {
        product->level = -59.0f + static_cast<float>(i);
        blocks.Run(effect);
        if (i % 3 == 2)
        {
            e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
            ++idleCalls;
            EXPECT_EQ(idleCalls, levelListener.Count());
            EXPECT_NEAR(product->level, levelListener.values.back(), 1e-3f);
        }
    }
    EXPECT_EQ(0u, worker.GetWakeRequestCount() - wakesBefore) << "with " << idleCalls << " idle calls";
    for (std::thread::id thread : levelListener.threads)
    {
        EXPECT_EQ(std::this_thread::get_id(), thread) << "the worker delivered while the editor was open";
    }

    // A change no idle call took: the worker delivers it once the editor is closed, without another block.
    product->level = -20.0f;
    blocks.Run(effect);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    ASSERT_TRUE(levelListener.WaitForCount(idleCalls + 1));
    level.GetChangeNotifier()->RemoveListener(&levelListener);
    EXPECT_NE(std::this_thread::get_id(), levelListener.threads.back());
    EXPECT_NEAR(-20.0f, levelListener.values.back(), 1e-3f);
}

TEST_F(EffectFixture, EveryBindingChangeReachesTheHostAsAnEditFramedByItsOwnGestureOrOne)
{
    for (const SGenerationProfile* profile :
         {&GenerationProfiles::Current, &early2007::AnalyzerProfile, &older::DecemberProfile})
    {
        m_services.profile = profile;
        CVSTEffect* effect = Make();
        CHostParamBinding* gain = effect->GetParams().GetInputBindings().GetBinding(1);
        // Outside a gesture (a pad, a key): an edit of its own.
        g_calls.clear();
        gain->SetValue(20.0f);
        EXPECT_EQ((std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit}),
                  CallsOf(1))
            << profile->name;
        EXPECT_FLOAT_EQ(0.75f, effect->getParameter(1)) << profile->name;
        // Inside a gesture, the values between its begin and end.
        g_calls.clear();
        gain->BeginChange();
        gain->SetValue(-20.0f);
        gain->SetValue(-10.0f);
        gain->EndChange();
        EXPECT_EQ((std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterAutomate,
                                        audioMasterEndEdit}),
                  CallsOf(1))
            << profile->name;
    }
}
