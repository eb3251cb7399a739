/*
 * Tests an option that binds an action, a state query and a change notifier of some source object
 * and runs the action through an executor. CQueueInvoker holds posted commands until Run, which
 * lets the test place events between posting and running, above all the destruction of the holder.
 * CHistory is the source and counts how often its action ran.
 */
#include "params/COptionHolder.h"

#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
/** An executor that queues posted commands until the test runs them. */
class CQueueInvoker : public IInvoker
{
public:
    ~CQueueInvoker() override { Run(); }
    void Send(ICommand* command, bool deleteIt) override
    {
        command->Run();
        if (deleteIt)
        {
            delete command;
        }
    }
    void Post(ICommand* command, bool deleteIt) override { m_queue.push_back({command, deleteIt}); }
    // Drops only entries the queue does not own; an owned command stays queued and is deleted
    // after it has run.
    void Revoke(ICommand* command) override
    {
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [command](const Item& item)
                                     { return item.command == command && !item.owned; }),
                      m_queue.end());
    }
    void Run()
    {
        std::vector<Item> queue;
        // Swapping first keeps the loop valid if a command posts another one: the new one lands in
        // the emptied member and waits for the next Run.
        queue.swap(m_queue);
        for (const Item& item : queue)
        {
            item.command->Run();
            if (item.owned)
            {
                delete item.command;
            }
        }
    }

private:
    struct Item
    {
        ICommand* command;
        bool owned;
    };
    std::vector<Item> m_queue;
};

class CHistory
{
public:
    void Undo() { ++undone; }
    bool CanUndo() { return canUndo; }
    INotifier* GetNotifier() { return &changed; }

    int undone = 0;
    bool canUndo = false;
    CListenerList changed;
};
} // namespace

TEST(COptionHolderTest, RunsLaterOnTheExecutorRelaysTheSourceAndNeverRunsOnADestroyedHolder)
{
    // Declared before the holder so that it outlives it, as the holder keeps a pointer to it.
    CQueueInvoker executor;
    CHistory history;
    auto holder = std::make_unique<COptionHolder<CHistory>>(&executor, &history, &CHistory::Undo,
                                                            &CHistory::CanUndo, &CHistory::GetNotifier);
    EXPECT_FALSE(holder->GetValue());
    history.canUndo = true;
    EXPECT_TRUE(holder->GetValue());

    CCountingListener heard;
    holder->GetChangeNotifier()->AddListener(&heard);
    history.changed.Trigger();
    EXPECT_EQ(1, heard.count);

    EXPECT_TRUE(holder->Execute());
    EXPECT_EQ(0, history.undone) << "posted, not run";
    executor.Run();
    EXPECT_EQ(1, history.undone);

    EXPECT_TRUE(holder->Execute());
    // The notifier is reached through the holder, so the listener has to leave before the reset.
    holder->GetChangeNotifier()->RemoveListener(&heard);
    holder.reset();
    EXPECT_EQ(0, history.changed.GetCount()) << "the holder left its source";
    executor.Run();
    EXPECT_EQ(1, history.undone) << "a command queued for a destroyed holder does nothing";

    // Without a state query the option counts as available, and without an executor Execute
    // reports false.
    COptionHolder<CHistory> stateless(nullptr, &history, &CHistory::Undo, nullptr, nullptr);
    EXPECT_TRUE(stateless.GetValue());
    EXPECT_FALSE(stateless.Execute());
}
