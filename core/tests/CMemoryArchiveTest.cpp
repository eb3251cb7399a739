/*
 * Checks how successive snapshots in CMemoryArchive share their values. An object writes itself
 * through IWritable into an archive that may have an older archive as its reference; a value of
 * equal type and content takes over the reference's use-counted holder, and a differing one gets a
 * holder of its own. IsUnchanged sums this up for the keys that were written. Other tests cover
 * typed reads, removal, use-count notifications and writes that fail.
 */
#include "core/CMemoryArchive.h"
#include "core/IListener.h"
#include "core/IReadable.h"
#include "core/IWritable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
/** A small plug-in-like state: scalars of every type and a nested object. */
struct CTestState : public IWritable
{
    bool flag = true;
    int32_t count = 3;
    float gain = 0.5f;
    double frequency = 1000.0;
    std::string name = "Default";
    bool nullName = false;
    // The length is given explicitly because the first byte is zero and would end a C string. A
    // comparison that stopped at a zero byte would miss changes behind it.
    std::string bytes = std::string("\x00\x01\xFF", 3);
    int32_t nestedValue = 7;
    bool writeNested = true;

    // Lives on the stack of CTestState::Write and borrows its owner, so the archive has to finish
    // with it before WriteObject returns.
    struct CNested : public IWritable
    {
        const CTestState* owner;
        bool Write(IOutputArchive& archive) const override
        {
            return archive.WriteInt("inner", owner->nestedValue);
        }
    };

    bool Write(IOutputArchive& archive) const override
    {
        CNested nested;
        nested.owner = this;
        // The chain stops at the first write that fails, and the keys after it are then not
        // written.
        bool ok = archive.WriteBool("flag", flag) && archive.WriteInt("count", count) &&
                  archive.WriteFloat("gain", gain) && archive.WriteDouble("frequency", frequency) &&
                  archive.WriteString("name", nullName ? nullptr : name.c_str()) &&
                  archive.WriteData("bytes", bytes.data(), static_cast<int32_t>(bytes.size()));
        return ok && (!writeNested || archive.WriteObject("nested", nested));
    }
};

// The comparison takes place while the state is being written, so the reference must be alive
// during this call. It may be null for a first snapshot, and may be destroyed afterwards.
std::unique_ptr<CMemoryArchive> Snapshot(const CTestState& state, CMemoryArchive* reference)
{
    auto archive = std::make_unique<CMemoryArchive>(reference);
    EXPECT_TRUE(state.Write(*archive));
    return archive;
}

// Has to match the keys that CTestState::Write uses, since the tests look up a holder for each of
// them.
const char* const kKeys[] = {"flag", "count", "gain", "frequency", "name", "bytes", "nested"};

class CCountingListener : public IListener
{
public:
    void OnNotify() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(CMemoryArchiveTest, FirstSnapshotIsAChangeEvenWhenEmpty)
{
    CMemoryArchive empty;
    // Without a reference there is nothing to be equal to, so even an empty archive does not count
    // as unchanged.
    EXPECT_FALSE(empty.IsUnchanged());
    auto first = Snapshot(CTestState(), nullptr);
    EXPECT_FALSE(first->IsUnchanged());
    for (const char* key : kKeys)
    {
        ASSERT_NE(nullptr, first->GetHolder(key)) << key;
        EXPECT_EQ(1, first->GetHolder(key)->GetUseCount()) << key;
    }
}

TEST(CMemoryArchiveTest, SameStateSharesEveryHolder)
{
    CTestState state;
    auto first = Snapshot(state, nullptr);
    auto second = Snapshot(state, first.get());
    EXPECT_TRUE(second->IsUnchanged());
    for (const char* key : kKeys)
    {
        // The pointers are compared, not the values: an equal copy would fail. The use count is
        // the number of archives that share the holder.
        EXPECT_EQ(first->GetHolder(key), second->GetHolder(key)) << key;
        EXPECT_EQ(2, second->GetHolder(key)->GetUseCount()) << key;
    }
    auto third = Snapshot(state, second.get());
    EXPECT_TRUE(third->IsUnchanged());
    // The second snapshot passed on the holder it had taken from the first, so three archives now
    // share one.
    EXPECT_EQ(3, third->GetHolder("nested")->GetUseCount());

    // Dropping the older snapshots leaves the shared values to the newest.
    first.reset();
    second.reset();
    EXPECT_EQ(1, third->GetHolder("name")->GetUseCount());
    char* name = nullptr;
    ASSERT_TRUE(third->ReadString("name", name));
    EXPECT_STREQ("Default", name);
    // ReadString hands out a new array that the caller has to free with delete[].
    delete[] name;
}

TEST(CMemoryArchiveTest, ChangedValuesAreCopiedAndTheRestShared)
{
    CTestState state;
    auto first = Snapshot(state, nullptr);

    struct Change
    {
        const char* key;
        void (*apply)(CTestState&);
    };
    // Each row alters one key, some of them barely: a trailing space in the name, or the last data
    // byte, which lies behind a zero byte. Null and emptied contents must count as changes too.
    const Change changes[] = {
        {"flag", [](CTestState& s) { s.flag = false; }},
        {"count", [](CTestState& s) { s.count = 4; }},
        {"gain", [](CTestState& s) { s.gain = 0.25f; }},
        {"frequency", [](CTestState& s) { s.frequency = 1000.5; }},
        {"name", [](CTestState& s) { s.name = "Default "; }},
        {"name", [](CTestState& s) { s.nullName = true; }},
        {"bytes", [](CTestState& s) { s.bytes[2] = '\x7F'; }},
        {"bytes", [](CTestState& s) { s.bytes.clear(); }},
        {"nested", [](CTestState& s) { s.nestedValue = 8; }},
    };
    for (const Change& change : changes)
    {
        // A fresh state for each row keeps the changes from adding up.
        CTestState changed;
        change.apply(changed);
        auto next = Snapshot(changed, first.get());
        EXPECT_FALSE(next->IsUnchanged()) << change.key;
        for (const char* key : kKeys)
        {
            // One changed value marks the archive as changed, yet the other keys must still share
            // their holders.
            bool same = std::strcmp(key, change.key) != 0;
            EXPECT_EQ(same, first->GetHolder(key) == next->GetHolder(key)) << change.key << " / " << key;
        }
    }
}

TEST(CMemoryArchiveTest, ATypeChangeUnderTheSameKeyIsAChange)
{
    CMemoryArchive first;
    first.WriteFloat("v", 1.0f);
    first.WriteInt("i", 1);
    first.WriteString("s", "");

    CMemoryArchive asDouble(&first);
    // 1.0f and 1.0 are equal as numbers, but the stored type differs, so the key gets a new
    // holder. The untouched "i" is still shared.
    asDouble.WriteDouble("v", 1.0);
    asDouble.WriteInt("i", 1);
    asDouble.WriteString("s", "");
    EXPECT_FALSE(asDouble.IsUnchanged());
    EXPECT_NE(first.GetHolder("v"), asDouble.GetHolder("v"));
    EXPECT_EQ(first.GetHolder("i"), asDouble.GetHolder("i"));

    CMemoryArchive asBool(&first);
    asBool.WriteFloat("v", 1.0f);
    // True and 1 do not count as equal either.
    asBool.WriteBool("i", true);
    asBool.WriteString("s", "");
    EXPECT_FALSE(asBool.IsUnchanged());

    CMemoryArchive nullText(&first);
    nullText.WriteFloat("v", 1.0f);
    nullText.WriteInt("i", 1);
    // A null text is not the same as an empty one.
    nullText.WriteString("s", nullptr);
    EXPECT_FALSE(nullText.IsUnchanged());
}

TEST(CMemoryArchiveTest, NumbersCompareAsNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanFloat = std::numeric_limits<float>::quiet_NaN();
    CMemoryArchive first;
    first.WriteDouble("nan", nan);
    first.WriteDouble("zero", 0.0);
    first.WriteFloat("f", -0.0f);
    first.WriteFloat("fnan", nanFloat);
    first.WriteFloat("one", 1.0f);
    // Comparing bits would tell -0.0 from 0.0 and one NaN from another, while == alone would never
    // match a NaN. Values are therefore the same if they are equal or if both are NaN.
    CMemoryArchive second(&first);
    second.WriteDouble("nan", -nan);
    second.WriteDouble("zero", -0.0);
    second.WriteFloat("f", 0.0f);
    second.WriteFloat("fnan", std::nanf("7"));
    second.WriteFloat("one", 1.0f);
    EXPECT_TRUE(second.IsUnchanged());
    for (const char* key : {"nan", "zero", "f", "fnan", "one"})
        EXPECT_EQ(first.GetHolder(key), second.GetHolder(key)) << key;

    CMemoryArchive third(&first);
    // The next float above 1 is already a change, so there is no tolerance.
    third.WriteFloat("one", std::nextafter(1.0f, 2.0f));
    EXPECT_FALSE(third.IsUnchanged());
    CMemoryArchive fourth(&first);
    // NaN matches only NaN, not a number.
    fourth.WriteDouble("zero", nan);
    EXPECT_FALSE(fourth.IsUnchanged());
}

TEST(CMemoryArchiveTest, KeysNotWrittenAreNoChangeButStaleKeysAreNotSharedIn)
{
    CTestState state;
    auto first = Snapshot(state, nullptr);
    CTestState fewer;
    fewer.writeNested = false;
    auto second = Snapshot(fewer, first.get());
    // A key that is left out does not count as a change, so IsUnchanged cannot be used to detect
    // removed keys.
    EXPECT_TRUE(second->IsUnchanged());
    EXPECT_FALSE(second->HasKey("nested"));

    // A nested object that writes fewer keys than its reference is unchanged, but keeps its own
    // holder, so a read of the snapshot never finds a key the object did not write.
    struct CPartial : public IWritable
    {
        // Has no default and must be set before writing: 1 writes "a" only, 2 writes "b" as well.
        int32_t keys;
        int32_t a = 1;
        bool Write(IOutputArchive& archive) const override
        {
            bool ok = archive.WriteInt("a", a);
            return keys > 1 ? ok && archive.WriteInt("b", 2) : ok;
        }
    };
    CPartial both;
    both.keys = 2;
    CPartial one;
    one.keys = 1;
    CMemoryArchive withBoth;
    withBoth.WriteObject("o", both);
    CMemoryArchive withOne(&withBoth);
    ASSERT_TRUE(withOne.WriteObject("o", one));
    EXPECT_TRUE(withOne.IsUnchanged());
    ASSERT_NE(withBoth.GetHolder("o"), withOne.GetHolder("o"));
    EXPECT_FALSE(withOne.GetHolder("o")->GetValue().GetObject()->HasKey("b"));

    one.a = 2;
    CMemoryArchive changed(&withBoth);
    ASSERT_TRUE(changed.WriteObject("o", one));
    // A difference inside the nested object reaches the outer archive, even though the number of
    // keys differs as well.
    EXPECT_FALSE(changed.IsUnchanged());
}

TEST(CMemoryArchiveTest, ReadsAnswerOnlyInTheStoredType)
{
    CMemoryArchive archive;
    archive.WriteFloat("f", 2.5f);
    archive.WriteInt("i", -4);
    archive.WriteBool("b", true);
    archive.WriteDouble("d", 0.125);
    archive.WriteString("null", nullptr);
    archive.WriteString("empty", "");
    archive.WriteData("none", nullptr, 0);
    // A null pointer is accepted only together with length 0. A rejected write returns false and
    // enters no key.
    EXPECT_FALSE(archive.WriteData("bad", nullptr, 2));
    EXPECT_FALSE(archive.WriteData("bad", "x", -1));
    EXPECT_FALSE(archive.HasKey("bad"));

    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    double d = 0.0;
    // Reads do not convert between types, and one that fails leaves the output variable as it was.
    EXPECT_FALSE(archive.ReadFloat("i", f));
    EXPECT_FALSE(archive.ReadInt("f", i));
    EXPECT_FALSE(archive.ReadDouble("f", d));
    EXPECT_FALSE(archive.ReadBool("i", b));
    EXPECT_EQ(0.0f, f);
    EXPECT_EQ(0, i);
    EXPECT_TRUE(archive.ReadFloat("f", f));
    EXPECT_TRUE(archive.ReadInt("i", i));
    EXPECT_TRUE(archive.ReadBool("b", b));
    EXPECT_TRUE(archive.ReadDouble("d", d));
    EXPECT_EQ(2.5f, f);
    EXPECT_EQ(-4, i);
    EXPECT_TRUE(b);
    EXPECT_EQ(0.125, d);

    // The pointer starts out non-null so that a null after the read proves it was set. The
    // sentinel is never to be freed.
    char sentinel = 0;
    char* text = &sentinel;
    EXPECT_TRUE(archive.ReadString("null", text));
    EXPECT_EQ(nullptr, text);
    EXPECT_TRUE(archive.ReadString("empty", text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    delete[] text;
    EXPECT_FALSE(archive.ReadString("f", text));
    EXPECT_FALSE(archive.ReadString("missing", text));

    unsigned char* data = reinterpret_cast<unsigned char*>(&sentinel);
    int32_t length = 9;
    EXPECT_TRUE(archive.ReadData("none", data, length));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);

    // Its Read would succeed, so a false result has to come from the archive itself.
    class CNever : public IReadable
    {
    public:
        bool Read(IInputArchive&) override { return true; }
    } reader;
    EXPECT_FALSE(archive.ReadObject("i", reader));
    EXPECT_FALSE(archive.ReadObject("missing", reader));
}

TEST(CMemoryArchiveTest, RemoveClearAndUseCountNotifications)
{
    CMemoryArchive first;
    first.WriteInt("a", 1);
    first.WriteInt("b", 2);
    auto second = std::make_unique<CMemoryArchive>(&first);
    second->WriteInt("a", 1);

    CCountingListener listener;
    // GetHolder returns a pointer to const, while adding a listener needs a modifiable holder.
    CMemoryArchiveHolder* holder = const_cast<CMemoryArchiveHolder*>(first.GetHolder("a"));
    holder->GetUseCountNotifier().AddListener(&listener);
    // Destroying the second archive gives up its share of "a": the count falls from 2 to 1 and the
    // notifier fires once.
    second.reset();
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ(1, holder->GetUseCount());
    // Has to come before RemoveKey below, which gives up the last use of this holder.
    holder->GetUseCountNotifier().RemoveListener(&listener);

    EXPECT_TRUE(first.RemoveKey("a"));
    // Removing a key that is no longer there succeeds as well.
    EXPECT_TRUE(first.RemoveKey("a"));
    EXPECT_FALSE(first.HasKey("a"));
    EXPECT_TRUE(first.HasKey("b"));
    EXPECT_TRUE(first.Clear());
    EXPECT_EQ(0, first.GetKeyCount());

    // Rewriting a key replaces its value.
    first.WriteInt("c", 1);
    first.WriteString("c", "x");
    EXPECT_EQ(1, first.GetKeyCount());
    int32_t c = 0;
    // The number went with the old value; the key now answers to text only.
    EXPECT_FALSE(first.ReadInt("c", c));
}

TEST(CMemoryArchiveTest, FailedObjectWriteEntersNothing)
{
    // Writes one key before reporting failure, so there is a half-filled nested object to be
    // thrown away.
    struct CFailing : public IWritable
    {
        bool Write(IOutputArchive& archive) const override
        {
            archive.WriteInt("x", 1);
            return false;
        }
    };
    CMemoryArchive first;
    first.WriteObject("o", CFailing());
    CMemoryArchive second(&first);
    EXPECT_FALSE(second.WriteObject("o", CFailing()));
    EXPECT_FALSE(second.HasKey("o"));
    // A failed write prevents the unchanged state, although no key was entered that could differ.
    EXPECT_FALSE(second.IsUnchanged());
}
