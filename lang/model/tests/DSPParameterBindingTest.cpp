/*
 * Tests of the objects that stand between a plug-in's parameters, a model and the editor.
 * RegisterDSPParameters() puts mirrors of the inputs, outputs and curves into a registry, and a
 * mirror gathers changes of its source and notifies its listeners when it is refreshed.
 * CParamAdapter does similar work from the worker to the editor. Most tests call Refresh() by hand
 * with a manual timer, while those with a CTaskThread build and use the model by sending commands
 * to that thread. One of them replaces the clock, in order to check refresh times and the number
 * of wake-ups exactly.
 */
#include "lang/model/DSPParameterBinding.h"
#include "core/CClock.h"
#include "core/CFunctionCommand.h"
#include "core/CMessageLog.h"
#include "core/CTaskThread.h"
#include "core/CVirtualClock.h"
#include "lang/model/CDSPInputParam.h"
#include "lang/model/CDSPOutputCurve.h"
#include "lang/model/CNonModifiableParamAdapter.h"
#include "lang/model/CParamAdapter.h"
#include "lang/model/CRegistryEntry.h"
#include "lang/model/tests/ModelTestSupport.h"
#include "params/CEditorModel.h"
#include "params/CParamLink.h"
#include "params/CParameter.h"
#include "params/IParamFunction.h"
#include "params/IRefreshable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// The interfaces that one registered identifier must offer, and by the false entries those it must
// not.
struct SKinds
{
    const char* id;
    bool observable, parameter, nonModifiable, nonModifiableCurve, refreshable, info;
};

TEST(DSPParameterBindingTest, PublishesExactlyTheIdentifiersOfTheInstanceWithTheirKinds)
{
    CFakePlugin plugin;
    CManualTimer timer;
    CEditorModel model(&timer, nullptr);
    CObjectRegistry registry;
    RegisterDSPParameters(&plugin, registry, model, nullptr, nullptr);

    std::set<std::string> expected;
    // Adds an identifier, its descriptions and its pause switch. For "dsp.input0" that is four
    // names: the id itself, .info, .paused and .paused.info.
    auto addWithSwitch = [&](const std::string& id, std::initializer_list<const char*> infos)
    {
        expected.insert(id);
        for (const char* suffix : infos)
            expected.insert(id + suffix);
        expected.insert(id + ".paused");
        expected.insert(id + ".paused.info");
    };
    for (int i = 0; i < 3; ++i)
    {
        expected.insert("input" + std::to_string(i));
        addWithSwitch("dsp.input" + std::to_string(i), {".info"});
    }
    for (int i = 0; i < 2; ++i)
    {
        expected.insert("output" + std::to_string(i));
        addWithSwitch("dsp.output" + std::to_string(i), {".info"});
    }
    addWithSwitch("dsp.output_curve0", {".x_info", ".y_info"});
    // The sets must be equal, so an extra name fails as well as a missing one. Three inputs and
    // two outputs give 5 names each and the curve gives 5, which makes 30.
    EXPECT_EQ(RegisteredIds(registry), expected);

    // The short names offer the value alone. The dsp. names can also be observed and refreshed.
    // Outputs lack IParam under both names, so a model can read them but not write them.
    const SKinds table[] = {
        {"input2", false, true, true, false, false, false},
        {"dsp.input2", true, true, true, false, true, false},
        {"dsp.input2.info", false, false, false, false, false, true},
        {"dsp.input0.paused", true, true, true, false, false, false},
        {"output1", false, false, true, false, false, false},
        {"dsp.output1", true, false, true, false, true, false},
        {"dsp.output1.info", false, false, false, false, false, true},
        {"dsp.output_curve0", true, false, false, true, true, false},
        {"dsp.output_curve0.y_info", false, false, false, false, false, true},
    };
    for (const SKinds& row : table)
    {
        IDynamicObject* entry = registry.Find(row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(entry->QueryInterface(IObservable::INTERFACE_ID) != nullptr, row.observable) << row.id;
        EXPECT_EQ(entry->QueryInterface(IParam::INTERFACE_ID) != nullptr, row.parameter) << row.id;
        EXPECT_EQ(entry->QueryInterface(INonModifiableParam::INTERFACE_ID) != nullptr, row.nonModifiable)
            << row.id;
        EXPECT_EQ(entry->QueryInterface(INonModifiableCurve::INTERFACE_ID) != nullptr, row.nonModifiableCurve)
            << row.id;
        // No column for this one: not even the curve's entry may offer the modifiable interface.
        EXPECT_EQ(entry->QueryInterface(ICurve::INTERFACE_ID), nullptr) << row.id;
        EXPECT_EQ(entry->QueryInterface(IRefreshable::INTERFACE_ID) != nullptr, row.refreshable) << row.id;
        EXPECT_EQ(entry->QueryInterface(IParamInfo::INTERFACE_ID) != nullptr, row.info) << row.id;
    }
    // The short and the long identifier name one mirror; its description is the binding's.
    EXPECT_EQ(registry.GetParameter("input1"), registry.GetParameter("dsp.input1"));
    EXPECT_STREQ(registry.GetParamInfo("dsp.input1.info")->GetName(), "Frequency");
    // Compares pointers: the registry hands out the curve's own description of its axis, not a
    // copy.
    EXPECT_EQ(registry.GetParamInfo("dsp.output_curve0.x_info"),
              plugin.curves.GetAt(0)->GetInfo()->GetXInfo());
    EXPECT_STREQ(registry.GetParamInfo("dsp.output0.paused.info")->GetName(), "dsp.output0.paused");
}

TEST(DSPParameterBindingTest, WithoutDescriptionsOnlyTheValuesAndTheAskedSwitchesArePublished)
{
    // Without pause switches 11 names remain: two for each of the 5 parameters and one for the
    // curve. With them the 6 dsp. names gain two more each, which makes 23.
    for (const bool pauses : {false, true})
    {
        CFakePlugin plugin;
        CManualTimer timer;
        CEditorModel model(&timer, nullptr);
        CObjectRegistry registry;
        SDSPPublication publication;
        // Turns off the descriptions of the values. The description of a pause switch belongs to
        // the switch, and is still published with it.
        publication.descriptions = false;
        publication.pauseSwitches = pauses;
        publication.curveRefreshMs = 50;
        RegisterDSPParameters(&plugin, registry, model, nullptr, nullptr, publication);

        std::set<std::string> expected;
        auto add = [&](const std::string& id, bool dsp)
        {
            expected.insert(id);
            if (dsp && pauses)
            {
                expected.insert(id + ".paused");
                expected.insert(id + ".paused.info");
            }
        };
        for (int i = 0; i < 3; ++i)
        {
            add("input" + std::to_string(i), false);
            add("dsp.input" + std::to_string(i), true);
        }
        for (int i = 0; i < 2; ++i)
        {
            add("output" + std::to_string(i), false);
            add("dsp.output" + std::to_string(i), true);
        }
        add("dsp.output_curve0", true);
        EXPECT_EQ(RegisteredIds(registry), expected) << "pause switches " << pauses;
        // The period passed in the publication must arrive at the curve's mirror.
        auto* curve = static_cast<IRefreshable*>(
            registry.Find("dsp.output_curve0")->QueryInterface(IRefreshable::INTERFACE_ID));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetRefreshTime(), 50);
    }
}

TEST(DSPParameterBindingTest, ARegistryEntryKeepsTheFirstInterfaceOfAnIdentifierAndDeletesOnlyWhatItOwns)
{
    CParameter first;
    CParameter second;
    // Created with new because the entry takes it over below. The test must not delete it.
    CCountingListener* owned = new CCountingListener;
    {
        CRegistryEntry entry;
        // The cast selects the part of the object that the interface id names. Whoever asks the
        // entry for that id casts the result back to exactly this type, so a pointer to the whole
        // object would be the wrong thing to store.
        EXPECT_TRUE(entry.AddInterface(IParam::INTERFACE_ID, static_cast<IParam*>(&first)));
        // A refusal changes nothing: the next line still finds the first parameter.
        EXPECT_FALSE(entry.AddInterface(IParam::INTERFACE_ID, static_cast<IParam*>(&second)));
        EXPECT_EQ(entry.QueryInterface(IParam::INTERFACE_ID), static_cast<IParam*>(&first));
        EXPECT_EQ(entry.QueryInterface(ICurve::INTERFACE_ID), nullptr);
        EXPECT_TRUE(entry.AddInterface("{listener}", owned, true));
        EXPECT_STREQ(entry.GetType().name, "CDynamicObject");
        EXPECT_STREQ(entry.GetType().classId, "{333790A5-1B99-4191-9302-B44A3503D4E4}");
    }
    // The owned part went with the entry (the sanitizer builds see a leak or a double delete otherwise);
    // the parameters are untouched.
    EXPECT_EQ(first.GetValue(), 0.0f);
}

TEST(DSPParameterBindingTest, ATakenIdentifierKeepsTheExistingObjectAndIsReportedOnce)
{
    CFakePlugin plugin;
    CManualTimer timer;
    CEditorModel model(&timer, nullptr);
    CMessageLog log;
    CObjectRegistry registry(&log);
    auto* existing = new CRegistryEntry;
    // Registered ahead of the plug-in's parameters, so that "input0" is already taken when they
    // arrive.
    registry.Register("input0", existing, true);
    RegisterDSPParameters(&plugin, registry, model, nullptr, nullptr);
    EXPECT_EQ(registry.Find("input0"), existing);
    // One collision gives one message, and the registration goes on: dsp.input0 is still there.
    ASSERT_EQ(log.CountAll(), 1);
    EXPECT_NE(std::string(log.GetLine(0).text.GetText()).find("input0"), std::string::npos);
    EXPECT_NE(registry.Find("dsp.input0"), nullptr);
}

TEST(DSPParameterBindingTest, TheStateChangeListenerIgnoresTriggersAndThePauseSwitchHoldsNotifications)
{
    CFakePlugin plugin;
    CManualTimer timer;
    CEditorModel model(&timer, nullptr);
    CObjectRegistry registry;
    CCountingListener changes, stateChanges;
    RegisterDSPParameters(&plugin, registry, model, &changes, &stateChanges);
    // The concrete class is needed to call Refresh() directly, in place of a timer.
    auto* gain = dynamic_cast<CDSPOutputParam*>(registry.GetParameter("dsp.input0"));
    auto* reset = dynamic_cast<CDSPOutputParam*>(registry.GetParameter("dsp.input2"));

    // Input 2 is the trigger. Its change is counted as a change, but not as a change of state,
    // because there is no lasting value to save.
    plugin.inputs.GetAt(2)->SetValue(1.0f);
    EXPECT_EQ(changes.count, 0) << "nothing is handed on before the refresh";
    reset->Refresh();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(stateChanges.count, 0);

    IParam* pause = registry.GetParameter("dsp.input0.paused");
    // While the switch is on, a refresh keeps the change pending and does not drop it. After the
    // switch is turned off, the next refresh reports it: changes go from 1 to 2 and state changes
    // from 0 to 1.
    pause->SetValue(1.0f);
    EXPECT_EQ(pause->GetValue(), 1.0f);
    plugin.inputs.GetAt(0)->SetValue(3.0f);
    gain->Refresh();
    EXPECT_EQ(changes.count, 1) << "a paused mirror notifies nothing";
    pause->SetValue(0.0f);
    gain->Refresh();
    EXPECT_EQ(changes.count, 2) << "the change made during the pause is reported after it";
    EXPECT_EQ(stateChanges.count, 1);
}

TEST(DSPParameterBindingTest, MirrorsCoalesceChangesUntilTheirRefresh)
{
    CFakeBinding source("Gain", 2, -24.0f, 24.0f);
    CManualTimer timer;
    CDSPInputParam mirror(&source, &timer);
    // A mirror starts its timer by itself, with 50 ms when no other period is given.
    EXPECT_EQ(timer.lastPeriod, 50);
    CCountingListener values, begins, ends;
    mirror.GetChangeNotifier()->AddListener(&values);
    mirror.GetBeginChangeNotifier()->AddListener(&begins);
    mirror.GetEndChangeNotifier()->AddListener(&ends);

    source.SetValue(1.0f);
    source.SetValue(2.0f);
    // The notification carries no value, so a listener that reads the mirror gets the latest one,
    // 2, and never learns of the 1.
    mirror.Refresh();
    EXPECT_EQ(values.count, 1) << "two changes between refreshes are one notification";
    EXPECT_EQ(mirror.GetValue(), 2.0f);

    // Begin and end cancel out when both fall between two refreshes, but the value set between
    // them is still reported.
    source.BeginChange();
    source.SetValue(3.0f);
    source.EndChange();
    mirror.Refresh();
    EXPECT_EQ(begins.count, 0) << "a gesture begun and ended between refreshes is not reported";
    EXPECT_EQ(ends.count, 0);
    EXPECT_EQ(values.count, 2);

    // Writes through the mirror are notified at once, and not again at the refresh.
    mirror.SetValue(5.0f);
    EXPECT_EQ(source.GetValue(), 5.0f);
    EXPECT_EQ(values.count, 3);
    // The write also made the source announce a change. The refresh must not pass that echo on, or
    // the listener would be told twice about one write.
    mirror.Refresh();
    EXPECT_EQ(values.count, 3);
    mirror.SetValue(5.0f);
    EXPECT_EQ(values.count, 3) << "the same value without a pending change notifies nothing";
    // A gesture begun through the mirror is reported right away, and the following refresh does
    // not repeat it.
    mirror.BeginChange();
    EXPECT_EQ(begins.count, 1);
    mirror.Refresh();
    EXPECT_EQ(begins.count, 1);
    mirror.EndChange();
    EXPECT_EQ(ends.count, 1);

    // A new period has to reach the running timer, not just the value that the getter returns.
    mirror.SetRefreshTime(120);
    EXPECT_EQ(mirror.GetRefreshTime(), 120);
    EXPECT_EQ(timer.lastPeriod, 120);
    // The listeners are destroyed before the mirror, so they are removed first.
    mirror.GetChangeNotifier()->RemoveListener(&values);
    mirror.GetBeginChangeNotifier()->RemoveListener(&begins);
    mirror.GetEndChangeNotifier()->RemoveListener(&ends);
}

TEST(DSPParameterBindingTest, TheCurveMirrorTakesANewCopyOfTheCurveAtItsRefresh)
{
    CFakeCurveEntry entry;
    CManualTimer timer;
    CDSPOutputCurve mirror(&entry, &timer);
    CCountingListener values;
    mirror.GetChangeNotifier()->AddListener(&values);
    EXPECT_EQ(mirror.GetValue()->GetValue(0.5f), 0.0f);
    // The source changes at once, while readers of the mirror keep a curve that does not change
    // under them until the refresh replaces it.
    entry.SetLevel(-6.0f);
    EXPECT_EQ(mirror.GetValue()->GetValue(0.5f), 0.0f) << "the held copy changes only at the refresh";
    mirror.Refresh();
    EXPECT_EQ(mirror.GetValue()->GetValue(0.5f), -6.0f);
    EXPECT_EQ(values.count, 1);
    // A refresh with nothing new since the last one notifies nobody.
    mirror.Refresh();
    EXPECT_EQ(values.count, 1);
    mirror.GetChangeNotifier()->RemoveListener(&values);
}

TEST(DSPParameterBindingTest, AHostChangeReachesAModelLinkOnTheWorker)
{
    CFakePlugin plugin;
    CTaskThread worker;
    std::unique_ptr<CEditorModel> model;
    std::unique_ptr<CObjectRegistry> registry;
    CParameter* target = nullptr;
    // Runs work on the worker and relies on Send() returning after it has run. The command lives
    // on this stack and the callers capture locals by reference.
    auto onWorker = [&](std::function<void()> work)
    {
        CFunctionCommand command(std::move(work));
        worker.Send(&command, false);
    };
    onWorker(
        [&]()
        {
            model.reset(new CEditorModel(&worker, &worker));
            registry.reset(new CObjectRegistry);
            RegisterDSPParameters(&plugin, *registry, *model, nullptr, nullptr);
            // Shortens the period so that the change made by the host shows up soon.
            static_cast<IRefreshable*>(
                registry->Find("dsp.input1")->QueryInterface(IRefreshable::INTERFACE_ID))
                ->SetRefreshTime(10);
            target = new CParameter;
            // Raises the maximum so that the 440 sent later lies inside the target's range.
            target->GetModifiableInfo().SetMax(20000.0f);
            model->AddParameter(target);
            auto* link = new CParamLink(registry->GetNonModifiableParameter("dsp.input1"), target);
            model->AddParamLink(link);
            // The link is switched on after the model has it, and from then on the target follows
            // the mirror.
            link->SetEnabled(true);
        });

    // The host's thread.
    std::thread host([&]() { plugin.inputs.GetAt(1)->SetValue(440.0f); });
    // After the join the host's write is complete, so what remains to wait for is the mirror's
    // refresh.
    host.join();

    float seen = 0.0f;
    // The refresh comes at a time of the worker's choosing, so the target is polled, up to 500
    // times with 10 ms between, about 5 seconds. It is read on the worker, since that thread
    // writes it.
    for (int attempt = 0; attempt < 500 && seen != 440.0f; ++attempt)
    {
        onWorker([&]() { seen = target->GetValue(); });
        if (seen != 440.0f)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, 440.0f);
    onWorker(
        [&]()
        {
            // The link in the model reads from a parameter in the registry, so the model has to go
            // first. Both are destroyed on the thread that uses them.
            model.reset();
            registry.reset();
        });
}

/** Records the clock's time at each notification; any thread. */
class CTimeRecorder : public IListener
{
public:
    explicit CTimeRecorder(IClock& clock) : m_clock(clock) {}
    void OnNotify() override
    {
        // Notifications arrive on the worker while the test thread asks for the times.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(m_clock.GetTime());
    }
    // Returns a copy made under the lock, so the caller can look at it while recording goes on.
    std::vector<int64_t> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    IClock& m_clock;
    std::mutex m_mutex;
    std::vector<int64_t> m_times;
};

// With the editor open the host's idle calls hand the outputs on, here every 40 ms of a virtual clock: the
// model's mirrors still refresh every 50 ms (the curve every 100 ms), and the worker wakes no more often than
// the idle calls come, the quiet spell after them included.
TEST(DSPParameterBindingTest, MirrorsOfChangingOutputsWakeTheWorkerNoMoreOftenThanTheIdleCalls)
{
    constexpr int kPatienceMs = 10000;
    constexpr int kIdleCalls = 25;
    CVirtualClock clock(1000);
    // Installed before the worker is created. The inner block then destroys the worker and the
    // recorders before the clock is taken out.
    CClock::Set(&clock);
    {
        CFakePlugin plugin;
        CTaskThread worker;
        std::unique_ptr<CEditorModel> model;
        std::unique_ptr<CObjectRegistry> registry;
        CTimeRecorder level(clock), clip(clock), curve(clock);
        const std::pair<const char*, CTimeRecorder*> recorded[] = {
            {"dsp.output0", &level}, {"dsp.output1", &clip}, {"dsp.output_curve0", &curve}};
        auto onWorker = [&](std::function<void()> work)
        {
            CFunctionCommand command(std::move(work));
            worker.Send(&command, false);
        };
        auto notifierOf = [&](const char* id)
        {
            return static_cast<IObservable*>(registry->Find(id)->QueryInterface(IObservable::INTERFACE_ID))
                ->GetChangeNotifier();
        };
        onWorker(
            [&]()
            {
                model.reset(new CEditorModel(&worker, &worker));
                registry.reset(new CObjectRegistry);
                RegisterDSPParameters(&plugin, *registry, *model, nullptr, nullptr);
                for (const auto& [id, recorder] : recorded)
                {
                    notifierOf(id)->AddListener(recorder);
                }
            });
        // Waits until the worker sleeps on the clock again. Without this, time could move on while
        // a refresh is still running, and the recorded times would differ from run to run.
        auto settle = [&]() { ASSERT_TRUE(clock.WaitForSleepers(1, kPatienceMs)); };
        settle();
        // Taken once the worker is at rest, so the wake-ups of the set-up do not count.
        const uint64_t requestsBefore = worker.GetWakeRequestCount();
        const uint64_t wakeUpsBefore = worker.GetWakeUpCount();

        for (int call = 0; call < kIdleCalls; ++call)
        {
            {
                // As the effect's idle call: the worker is woken, if at all, once the values are handed on.
                CTaskThread::CHeldWakes held(&worker);
                // All three sources get a new value at each call, so a refresh that falls due
                // always finds something to report.
                plugin.outputs.GetAt(0)->SetValue(-60.0f + static_cast<float>(call));
                plugin.outputs.GetAt(1)->SetValue(static_cast<float>(call % 2));
                static_cast<CFakeCurveEntry*>(plugin.curves.GetAt(0))->SetLevel(static_cast<float>(call));
            }
            // Comes after the inner block, because the held wake is let go where that block ends.
            settle();
            // Four steps of 10 ms make the 40 ms between idle calls. Both 40 and 50 are multiples
            // of 10, so the refreshes fall on exact times. The 25 calls take the clock from 1000
            // to 2000.
            for (int step = 0; step < 4; ++step)
            {
                clock.Advance(10);
                settle();
            }
        }
        // A quiet spell: what the last idle call asked is refreshed, then the worker sleeps without a
        // deadline.
        for (int step = 0; step < 20; ++step)
        {
            clock.Advance(10);
            settle();
        }
        // One sleeper, and -1 stands for no deadline: with nothing pending the worker no longer
        // wakes itself.
        EXPECT_EQ(clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));

        // Three mirrors with two different periods must share wake-ups to stay within 25.
        EXPECT_LE(worker.GetWakeUpCount() - wakeUpsBefore, static_cast<uint64_t>(kIdleCalls));
        EXPECT_LE(worker.GetWakeRequestCount() - requestsBefore, static_cast<uint64_t>(kIdleCalls));
        std::vector<int64_t> everyPeriod[2];
        // The first change is reported at once, at 1000. After that the fast mirrors come every 50
        // ms, 21 times up to 2000, and the curve every 100 ms, 11 times. The last idle call, at
        // 1960, is covered by the refresh at 2000, so the quiet spell adds no entry.
        for (int64_t time = 1000; time <= 2000; time += 50)
        {
            everyPeriod[0].push_back(time);
            if (time % 100 == 0)
            {
                everyPeriod[1].push_back(time);
            }
        }
        EXPECT_EQ(level.Times(), everyPeriod[0]);
        EXPECT_EQ(clip.Times(), everyPeriod[0]);
        EXPECT_EQ(curve.Times(), everyPeriod[1]);

        onWorker(
            [&]()
            {
                for (const auto& [id, recorder] : recorded)
                {
                    // The recorders must leave the notifiers while the registry still holds them,
                    // and on the worker, where notifications are sent.
                    notifierOf(id)->RemoveListener(recorder);
                }
                model.reset();
                registry.reset();
            });
    }
    CClock::Set(nullptr);
}

TEST(DSPParameterBindingTest, AdaptersCoalesceWorkerChangesForTheEditor)
{
    CTaskThread worker;
    // Stands in for the editor's thread: commands wait in its queue until Drain() runs them.
    CQueueInvoker editor;
    CParameter source;
    // Without a larger maximum the values up to 1000 would not fit the source's range.
    source.GetModifiableInfo().SetMax(1000.0f);
    CCountingListener values;
    {
        CParamAdapter adapter(&source, &editor, &worker);
        adapter.GetChangeNotifier()->AddListener(&values);
        CFunctionCommand burst(
            [&]()
            {
                for (int i = 1; i <= 1000; ++i)
                    source.SetValue(static_cast<float>(i));
            });
        worker.Send(&burst, false);
        // The burst is over before the queue is emptied, so the 1000 changes must have been folded
        // into one or two commands, and the adapter reads the last value.
        const int commands = editor.Drain();
        EXPECT_GE(commands, 1);
        EXPECT_LE(commands, 2) << "one command is queued at a time";
        EXPECT_EQ(values.count, 1);
        EXPECT_EQ(adapter.GetValue(), 1000.0f);

        // Writes from the editor reach the model and are notified there once.
        adapter.SetValue(12.0f);
        // The listener is told at once, during the write.
        EXPECT_EQ(values.count, 2);
        EXPECT_EQ(source.GetValue(), 12.0f);
        // The source's own announcement comes back through the queue and must not be passed on a
        // second time.
        editor.Drain();
        EXPECT_EQ(values.count, 2);
        adapter.SetValue(12.0f);
        EXPECT_EQ(values.count, 2) << "the cached value still reaches the source but notifies nothing";

        // A change left queued for the editor when the adapter goes.
        CFunctionCommand late([&]() { source.SetValue(99.0f); });
        // Leaves a command in the editor's queue that was made for an adapter about to be
        // destroyed.
        worker.Send(&late, false);
        adapter.GetChangeNotifier()->RemoveListener(&values);
    }
    // The command is still in the queue after the adapter is gone, so running it must not touch
    // the adapter. It counts as drained but notifies nobody.
    EXPECT_EQ(editor.Drain(), 1);
    EXPECT_EQ(values.count, 2);
}
} // namespace
