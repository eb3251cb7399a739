/*
 * Checks an undo history that stores snapshots of a serializable object and restores them into it.
 * TakeSnapshot adds an entry only when the state differs from the current one, Undo and Redo move
 * between entries, and UpdateSnapshot rewrites the current entry. Two notifiers report when undo
 * or redo becomes possible or impossible, not each step. The fixture ties a small state, its
 * history and one counting listener per notifier together.
 */
#include "plugin/CUndoHistory.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
/** A state with a number, a text and a nested object, like a small state document. */
class CTestState : public ISerializable
{
public:
    class CInner : public ISerializable
    {
    public:
        bool Write(IOutputArchive& archive) const override { return archive.WriteFloat("gain", gain); }
        bool Read(IInputArchive& archive) override { return archive.ReadFloat("gain", gain); }
        float gain = 0.0f;
    };

    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt("value", value);
        // The call stands before the && so that the remaining fields are still written after an
        // earlier failure.
        result = archive.WriteString("name", name.c_str()) && result;
        return archive.WriteObject("inner", inner) && result;
    }

    bool Read(IInputArchive& archive) override
    {
        ++reads;
        bool result = archive.ReadInt("value", value);
        // ReadString hands over an array that the caller must free with delete[]. The pointer
        // starts as null, so the delete below is harmless if nothing was delivered.
        char* text = nullptr;
        if (archive.ReadString("name", text) && text != nullptr)
        {
            name = text;
        }
        else
        {
            result = false;
        }
        delete[] text;
        return archive.ReadObject("inner", inner) && result;
    }

    int32_t value = 0;
    std::string name = "init";
    CInner inner;
    int reads = 0;
};

class CUndoHistoryTest : public ::testing::Test
{
protected:
    CUndoHistoryTest()
    {
        history.GetUndoNotifier()->AddListener(&undoListener);
        history.GetRedoNotifier()->AddListener(&redoListener);
    }

    /** Sets the state to `value` and snapshots it. */
    void Step(int32_t value)
    {
        state.value = value;
        history.TakeSnapshot();
    }

    CTestState state;
    // The history keeps working on this one object: tests change `state` directly, and Undo and
    // Redo write back into it.
    CUndoHistory history{&state};
    CCountingListener undoListener;
    CCountingListener redoListener;
};

TEST_F(CUndoHistoryTest, FirstSnapshotAllowsNothingSecondAllowsUndoAndNotifiesOnce)
{
    Step(1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    // A single snapshot has no predecessor to return to, so undo stays impossible and nobody is
    // told.
    EXPECT_EQ(0, undoListener.Count());

    Step(2);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(1, undoListener.Count());
    EXPECT_EQ(0, redoListener.Count());

    Step(3);
    EXPECT_EQ(1, undoListener.Count()) << "undo was already possible";
    EXPECT_EQ(3, history.GetCount());
}

TEST_F(CUndoHistoryTest, UnchangedStateTakesNoSnapshotAndNotifiesNobody)
{
    Step(1);
    Step(2);
    // Taking the second snapshot made undo possible and was counted; the reset leaves only what
    // follows.
    undoListener.Reset();
    history.TakeSnapshot();
    EXPECT_EQ(2, history.GetCount());
    EXPECT_EQ(0, undoListener.Count());
    EXPECT_EQ(0, redoListener.Count());

    // A change deep inside a nested object is a change.
    state.inner.gain = 0.5f;
    history.TakeSnapshot();
    EXPECT_EQ(3, history.GetCount());

    // Numbers compare as numbers: -0 after 0, and NaN after NaN, are no change.
    state.inner.gain = 0.0f;
    history.TakeSnapshot();
    state.inner.gain = -0.0f;
    history.TakeSnapshot();
    // Going from 0.5 to 0 added the fourth entry; -0 added none.
    EXPECT_EQ(4, history.GetCount());
    state.inner.gain = std::numeric_limits<float>::quiet_NaN();
    history.TakeSnapshot();
    state.inner.gain = -std::numeric_limits<float>::quiet_NaN();
    history.TakeSnapshot();
    // The first NaN is a change from -0 and adds the fifth entry. The second differs only in its
    // sign and adds nothing, although NaN never equals itself under ==.
    EXPECT_EQ(5, history.GetCount());
}

TEST_F(CUndoHistoryTest, UndoAndRedoRestoreTheStateAndNotifyAtTheEnds)
{
    state.name = "first";
    Step(1);
    state.name = "second";
    // Name and gain are set before Step, because Step takes the snapshot and later edits would
    // miss it.
    state.inner.gain = 2.0f;
    Step(2);
    state.name = "third";
    Step(3);
    undoListener.Reset();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(2, state.value);
    EXPECT_EQ("second", state.name);
    EXPECT_EQ(1, redoListener.Count()) << "redo became possible";
    EXPECT_EQ(0, undoListener.Count());

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(1, state.value);
    EXPECT_EQ("first", state.name);
    EXPECT_EQ(0.0f, state.inner.gain);
    EXPECT_EQ(1, undoListener.Count()) << "undo became impossible";
    EXPECT_FALSE(history.Undo());
    // A refused undo must leave the state as it was.
    EXPECT_EQ(1, state.value);

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(2, state.value);
    EXPECT_EQ(2.0f, state.inner.gain);
    EXPECT_EQ(2, undoListener.Count()) << "undo became possible again";
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(3, state.value);
    EXPECT_EQ("third", state.name);
    EXPECT_EQ(2, redoListener.Count()) << "redo became impossible";
    EXPECT_FALSE(history.Redo());
}

TEST_F(CUndoHistoryTest, SnapshotAfterUndoDropsTheRedoBranch)
{
    Step(1);
    Step(2);
    Step(3);
    history.Undo();
    history.Undo();
    // Two undos lead back to value 1 with redo possible, so the one notification expected below is
    // the loss of redo.
    redoListener.Reset();

    Step(10);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(1, redoListener.Count());
    // Values 2 and 3 are gone; the history is now 1 followed by 10.
    EXPECT_EQ(2, history.GetCount());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(1, state.value);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(10, state.value);
}

TEST_F(CUndoHistoryTest, LimitDropsTheOldestAndUndoStopsAtTheNewOldest)
{
    history.SetLimit(128);
    for (int32_t value = 1; value <= 129; ++value)
    {
        Step(value);
    }
    EXPECT_EQ(128, history.GetCount());
    int undos = 0;
    while (history.Undo())
    {
        ++undos;
    }
    // 129 snapshots against a limit of 128 drop the one with value 1. From 129 back to 2 there are
    // 127 steps.
    EXPECT_EQ(127, undos);
    EXPECT_EQ(2, state.value);

    // The new oldest was written against the dropped snapshot; rewriting it must still work.
    state.value = 200;
    history.UpdateSnapshot();
    // Stepping away and back forces the rewritten entry to be read from the history instead of
    // being left over in the state.
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(200, state.value);

    // Dropping more keeps working through several generations of dropped snapshots.
    while (history.Redo())
    {
    }
    for (int32_t value = 300; value < 310; ++value)
    {
        Step(value);
    }
    // Ten more entries push out ten old ones, so the count stays at the limit.
    EXPECT_EQ(128, history.GetCount());
}

TEST_F(CUndoHistoryTest, ZeroLimitStillKeepsTheCurrentSnapshot)
{
    history.SetLimit(0);
    Step(1);
    Step(2);
    // The limit acts as if it were 1: the second snapshot replaces the first, which leaves nothing
    // to undo.
    EXPECT_EQ(1, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
    // Rewriting must also work when the entry's predecessor has already been dropped.
    state.value = 5;
    history.UpdateSnapshot();
    Step(6);
    EXPECT_EQ(1, history.GetCount());
}

TEST_F(CUndoHistoryTest, UpdateSnapshotRewritesTheCurrentSnapshotInPlace)
{
    history.UpdateSnapshot();
    EXPECT_EQ(1, history.GetCount()) << "an empty history takes a first snapshot";

    Step(1);
    Step(2);
    // Moves to the middle entry, value 1, so that the rewrite has a neighbour on either side.
    history.Undo();
    undoListener.Reset();
    redoListener.Reset();

    state.value = 50;
    state.name = "edited";
    history.UpdateSnapshot();
    EXPECT_EQ(3, history.GetCount());
    EXPECT_EQ(0, undoListener.Count());
    EXPECT_EQ(0, redoListener.Count());

    ASSERT_TRUE(history.Redo());
    // The following entry must still restore its own value after its predecessor was rewritten
    // from 1 to 50.
    EXPECT_EQ(2, state.value);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(50, state.value);
    EXPECT_EQ("edited", state.name);

    // The next snapshot compares against the rewritten state.
    history.TakeSnapshot();
    EXPECT_EQ(3, history.GetCount()) << "state equal to the rewritten snapshot is no change";
}

TEST_F(CUndoHistoryTest, ClearNotifiesOnlyWhatWasPossible)
{
    history.Clear();
    EXPECT_EQ(0, undoListener.Count());
    EXPECT_EQ(0, redoListener.Count());

    Step(1);
    Step(2);
    Step(3);
    // From 3 back to 2 leaves both directions possible, so Clear has to notify each side once.
    history.Undo();
    undoListener.Reset();
    redoListener.Reset();
    history.Clear();
    EXPECT_EQ(1, undoListener.Count());
    EXPECT_EQ(1, redoListener.Count());
    EXPECT_EQ(0, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());

    // After a clear the next snapshot stands alone.
    Step(4);
    EXPECT_EQ(1, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
}

TEST(CUndoHistoryWithoutTarget, DoesNothing)
{
    // With no object to save or restore, each operation is expected to do nothing and the moves to
    // report false.
    CUndoHistory history(nullptr);
    history.TakeSnapshot();
    history.UpdateSnapshot();
    EXPECT_EQ(0, history.GetCount());
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
}
} // namespace
