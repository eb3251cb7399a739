// Editor actions: when they run, what a post queued past an action's life
// does, their enabled state, and a skin button that runs one from the
// registry and is destroyed by it.

#include "gui/editor/TAction.h"

#include "EditorActionsTestSupport.h"
#include "core/CObjectRegistry.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageActionButton.h"
#include "gui/widgets/ImageState.h"
#include "lang/model/ModelRegistration.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace
{
using namespace editor_actions_test;

/** The editor's side: the operation an action runs, its enabled state and that state's notifier. */
class CActionOwner
{
public:
    // Counts before calling onRun, so the run is recorded whatever the callback destroys.
    void Run()
    {
        ++runs;
        if (onRun)
        {
            onRun();
        }
    }
    bool IsEnabled() { return enabled; }
    INotifier* GetEnabledNotifier() { return &enabledChanged; }

    int runs = 0;
    bool enabled = true;
    std::function<void()> onRun;
    // Changing "enabled" announces nothing by itself; a test triggers this list when listeners
    // should hear of it.
    CListenerList enabledChanged;
};

typedef TAction<CActionOwner> COwnerAction;

/** The GUI thread's queue, run by the test; what is left is deleted unrun, as a window's invoker does. */
class CActionQueue : public IInvoker
{
public:
    // Deletes only the commands posted with deleteIt; the others still belong to whoever posted
    // them.
    ~CActionQueue() override
    {
        for (const auto& entry : m_queue)
        {
            if (entry.second)
            {
                delete entry.first;
            }
        }
    }
    void Send(ICommand* command, bool deleteIt) override
    {
        command->Run();
        if (deleteIt)
        {
            delete command;
        }
    }
    void Post(ICommand* command, bool deleteIt) override { m_queue.emplace_back(command, deleteIt); }
    // Removes only entries the queue does not own. A command posted with deleteIt stays queued and
    // still runs, so its poster cannot take it back this way.
    void Revoke(ICommand* command) override
    {
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [command](const auto& entry)
                                     { return entry.first == command && !entry.second; }),
                      m_queue.end());
    }
    /** Runs the queued commands; how many ran. */
    int Drain()
    {
        int count = 0;
        while (!m_queue.empty())
        {
            // The entry is copied and popped before it runs, so a command may post or revoke
            // without disturbing this loop. Whatever it posts runs in the same drain and is
            // counted too.
            const auto entry = m_queue.front();
            m_queue.pop_front();
            Send(entry.first, entry.second);
            ++count;
        }
        return count;
    }

private:
    std::deque<std::pair<ICommand*, bool>> m_queue;
};

class CNotifyCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

TEST(TActionTest, ImmediateRunsInsideTheTriggerAndDeferredOnlyFromTheQueue)
{
    CActionOwner editor;
    CActionQueue queue;
    COwnerAction immediate(&editor, &CActionOwner::Run, EActionTiming::Immediate);
    COwnerAction deferred(&editor, &CActionOwner::Run, EActionTiming::Deferred, &queue);
    // Skin buttons trigger through IAction, menu entries through IListener.
    EXPECT_TRUE(static_cast<IAction&>(immediate).Execute());
    // Both triggers run the operation before they return, which makes two runs with no queue
    // involved.
    static_cast<IListener&>(immediate).OnNotify();
    EXPECT_EQ(2, editor.runs);

    EXPECT_TRUE(static_cast<IAction&>(deferred).Execute());
    static_cast<IListener&>(deferred).OnNotify();
    EXPECT_EQ(2, editor.runs) << "nothing runs before the trigger returned";
    // One command for each trigger, taking the runs from 2 to 4.
    EXPECT_EQ(2, queue.Drain());
    EXPECT_EQ(4, editor.runs);

    // A deferred action without an invoker has nowhere to post, so Execute reports false and runs
    // nothing.
    COwnerAction noInvoker(&editor, &CActionOwner::Run, EActionTiming::Deferred);
    EXPECT_FALSE(noInvoker.Execute());
    EXPECT_EQ(4, editor.runs);
}

TEST(TActionTest, APostStillQueuedWhenTheActionGoesDoesNothing)
{
    CActionOwner editor;
    CActionQueue queue;
    {
        COwnerAction deferred(&editor, &CActionOwner::Run, EActionTiming::Deferred, &queue);
        // Two posts are pending when the scope ends and the action is destroyed. Both commands
        // stay queued and are drained, but neither may reach the owner's operation.
        deferred.OnNotify();
        deferred.OnNotify();
    }
    EXPECT_EQ(2, queue.Drain());
    EXPECT_EQ(0, editor.runs);
}

TEST(TActionTest, EnabledStateFollowsTheOwnerAndItsWatchedNotifier)
{
    CActionOwner editor;
    // Disabled from the start, so the action without a getter shows that it ignores the owner's
    // flag.
    editor.enabled = false;
    COwnerAction always(&editor, &CActionOwner::Run, EActionTiming::Immediate);
    EXPECT_TRUE(always.GetValue()) << "without an enabled getter an action is always enabled";
    {
        COwnerAction watched(&editor, &CActionOwner::Run, EActionTiming::Immediate, nullptr,
                             &CActionOwner::IsEnabled, &CActionOwner::GetEnabledNotifier);
        EXPECT_FALSE(watched.GetValue());
        // No notifier is triggered here: the action asks the owner again on each GetValue instead
        // of keeping the answer.
        editor.enabled = true;
        EXPECT_TRUE(watched.GetValue());

        CNotifyCounter changes;
        // Listens to the action's own notifier, not the owner's, so the count of 1 shows that the
        // action passes the owner's change on.
        watched.GetChangeNotifier()->AddListener(&changes);
        editor.enabledChanged.Trigger();
        EXPECT_EQ(1, changes.count);
        watched.GetItem().SetName("Undo");
        EXPECT_EQ(1, changes.count) << "a new name is the named object's news, not the enabled state's";
        EXPECT_STREQ("Undo", watched.GetNamedObject()->GetName());
        // The counter is declared after the action and so destroyed before it; it has to leave the
        // list first.
        watched.GetChangeNotifier()->RemoveListener(&changes);
    }
    EXPECT_EQ(0, editor.enabledChanged.GetCount()) << "a destroyed action stops watching";
}

class TActionButtonTest : public CHostTest
{
};

TEST_F(TActionButtonTest, ASkinButtonGreysWithItsDeferredActionAndMayBeDestroyedByIt)
{
    CActionOwner editor;
    // Uses the host window's real invoker, so the posted operation runs when the messages are
    // pumped.
    COwnerAction action(&editor, &CActionOwner::Run, EActionTiming::Deferred, owner->GetInvoker(),
                        &CActionOwner::IsEnabled, &CActionOwner::GetEnabledNotifier);
    // Locals are destroyed in reverse order, so the registry goes before the action registered in
    // it, and the action before its owner.
    CObjectRegistry registry;
    ASSERT_TRUE(RegisterAction("LoadPreset", &action, registry));
    ASSERT_EQ(static_cast<IAction*>(&action), registry.GetAction("LoadPreset"));

    // Held by a unique_ptr that the operation can reset, which is how the button is destroyed in
    // mid-use.
    auto button = std::make_unique<CImageActionButton>(nullptr);
    button->GetActionLink().SetAction(registry.GetAction("LoadPreset"));
    CGUIDIBSection face(SGUISize{20, 12}, 32);
    drawing_test::Fill32(face, 0xFF4080C0u);
    // Every state gets the same picture; the test checks the enabled flag, not the drawing.
    for (int32_t state = 0; state < ImageState::kCount; ++state)
    {
        button->GetImages().SetImage(state, face, nullptr);
    }
    // Takes the 20 by 12 size of the picture, which the click below depends on.
    button->UpdateSizeFromImage();
    button->SetPosition(SGUIPoint{10, 10});
    ASSERT_TRUE(button->Create(owner));
    headless::PumpUntilIdle();

    editor.enabled = false;
    editor.enabledChanged.Trigger();
    EXPECT_FALSE(button->IsEnabled());
    editor.enabled = true;
    editor.enabledChanged.Trigger();
    EXPECT_TRUE(button->IsEnabled());

    // The operation destroys the very button that ran it, as a preset load that replaces the skin does.
    editor.onRun = [&button] { button.reset(); };
    // In screen coordinates: the host stands at 100,100 and the button at 10,10 inside it, so
    // 115,115 lies 5 pixels in from the button's left and top edges.
    headless::MouseMove(100 + 15, 100 + 15);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    // The click only posts the operation; it runs from the queue here, after the button's own
    // mouse handling has returned, so the button can be destroyed.
    headless::PumpUntilIdle();
    EXPECT_EQ(1, editor.runs);
    EXPECT_EQ(nullptr, button);
}
} // namespace
