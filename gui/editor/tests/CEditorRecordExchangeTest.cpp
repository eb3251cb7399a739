// The editor record between host calls on any thread and the editor: a
// record read while the editor window stands is left for one posted step,
// however many records come while that step is queued, and the step does not
// post itself again; host calls on another thread write the record that
// waits.

#include "gui/editor/CEditorRecordExchange.h"

#include "core/CLiveness.h"
#include "core/CXMLArchive.h"
#include "core/ICommand.h"
#include "core/IInputArchive.h"
#include "core/IInvoker.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "gui/editor/CSkinChoice.h"
#include "gui/window/CGUIMessageWindow.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/CPluginContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** The values a skin keeps: one number, under "value". */
class CKeptNumber : public ISerializable
{
public:
    bool Write(IOutputArchive& archive) const override { return archive.WriteInt("value", value); }
    bool Read(IInputArchive& archive) override { return archive.ReadInt("value", value); }

    int32_t value = 0;
};

std::unique_ptr<ISerializable> NewKeptNumber()
{
    return std::make_unique<CKeptNumber>();
}

/** The GUI thread's queue, counting its posts; the test runs it. Posts from any thread. */
class CCountingQueue : public IInvoker
{
public:
    void Send(ICommand* command, bool deleteIt) override
    {
        command->Run();
        if (deleteIt)
        {
            delete command;
        }
    }
    void Post(ICommand* command, bool) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        ++posts;
        m_queue.push_back(command);
    }
    void Revoke(ICommand* command) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), command), m_queue.end());
    }
    /** Runs what is queued, and what that posts, until the queue is empty. */
    void Run()
    {
        for (;;)
        {
            ICommand* next = nullptr;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                if (m_queue.empty())
                {
                    return;
                }
                next = m_queue.front();
                m_queue.erase(m_queue.begin());
            }
            next->Run();
        }
    }

    int posts = 0;

private:
    std::mutex m_lock;
    std::vector<ICommand*> m_queue;
};

/** The editor's side: a window that stands or not, and the values its skin was given. */
class CRecordOwner : public IEditorRecordOwner, public ISkinChoiceHost
{
public:
    int32_t GetRecordVersion() const override { return 2; }
    bool WriteRecordState(IOutputArchive& archive, const ISerializable& values) const override
    {
        return archive.WriteObject("state", values);
    }
    bool ReadRecordState(IInputArchive& archive, int32_t, ISerializable& values) const override
    {
        return archive.ReadObject("state", values);
    }
    bool HasSkinWindow() override { return window; }
    void ReopenSkin() override { ++reopens; }
    void GiveSkinValues(const ISerializable& values) override
    {
        given.push_back(static_cast<const CKeptNumber&>(values).value);
    }
    void TakeSkinValues(ISerializable&) override {}
    bool Open(IGUIWindow*, bool) override { return false; }
    void TakeUndoSnapshot() override {}
    void RefreshRecordSnapshot() override {}

    bool window = true;
    int reopens = 0;
    std::vector<int32_t> given;
};

/** A record on the global skin that keeps `value`. */
std::unique_ptr<CXMLArchive> Record(int32_t value)
{
    auto record = std::make_unique<CXMLArchive>("GUI");
    record->WriteInt("version", 2);
    record->WriteBool("useDefault", true);
    CKeptNumber kept;
    kept.value = value;
    record->WriteObject("state", kept);
    return record;
}

/** The value the record written now keeps. */
int32_t WrittenValue(const CEditorRecordExchange& exchange)
{
    CXMLArchive written("GUI");
    EXPECT_TRUE(exchange.Write(written));
    CKeptNumber kept;
    EXPECT_TRUE(written.ReadObject("state", kept));
    return kept.value;
}

class EditorRecordExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override { headless::Reset(); }
    void TearDown() override { headless::Reset(); }

    CLiveness life;
    CCountingQueue queue;
    CRecordOwner owner;
    CGUIChildWindow window;
    CPluginContext context;
    CSkinChoice choice{window, owner, context, life};
    CEditorRecordExchange exchange{owner, choice, &NewKeptNumber, &queue, life};
};

TEST_F(EditorRecordExchangeTest, ARecordReadWhileTheWindowStandsIsAppliedByOnePost)
{
    exchange.OnWindowCreating();
    EXPECT_TRUE(exchange.Read(*Record(5)));
    EXPECT_EQ(1, queue.posts);
    EXPECT_TRUE(owner.given.empty()) << "nothing reaches the skin inside the host's call";
    EXPECT_EQ(5, WrittenValue(exchange)) << "the record that waits is the one written";

    queue.Run();
    EXPECT_EQ(std::vector<int32_t>{5}, owner.given);
    EXPECT_EQ(1, queue.posts) << "the step that takes the record posts no other";
    EXPECT_EQ(0, owner.reopens) << "the same skin";

    // Without a window the record is the editor's at once.
    owner.window = false;
    EXPECT_TRUE(exchange.Read(*Record(6)));
    EXPECT_EQ(1, queue.posts);
    EXPECT_EQ(6, static_cast<const CKeptNumber&>(exchange.GetKeptValues()).value);
}

TEST_F(EditorRecordExchangeTest, RecordsFromAnotherThreadPostOnceWhileAPostIsQueued)
{
    exchange.OnWindowCreating();
    int32_t writtenThere = 0;
    std::thread host(
        [&]
        {
            for (int32_t value = 1; value <= 3; ++value)
            {
                exchange.Read(*Record(value));
            }
            writtenThere = WrittenValue(exchange);
        });
    host.join();
    EXPECT_EQ(3, writtenThere);
    EXPECT_EQ(1, queue.posts);

    queue.Run();
    EXPECT_EQ(std::vector<int32_t>{3}, owner.given) << "the last record, once";
    EXPECT_EQ(1, queue.posts);

    // Once the queued step ran, the next record posts again.
    std::thread later([&] { exchange.Read(*Record(4)); });
    later.join();
    EXPECT_EQ(2, queue.posts);
    queue.Run();
    EXPECT_EQ((std::vector<int32_t>{3, 4}), owner.given);
}

} // namespace
