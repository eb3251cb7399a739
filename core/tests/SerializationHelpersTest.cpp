/*
 * Tests the helpers that store object pointers, lists and arrays in an archive and rebuild them. A
 * pointer is written as a null flag, a class ID and a content object, and reading it looks the ID
 * up among the classes registered for the wanted interface, creates one and lets it read its
 * content. Lists and arrays are a count followed by numbered items. The fixture registers the test
 * classes before the tests run, and several tests write an archive, compare its text, then load
 * that text and read it back. Objects read back belong to the caller.
 */
#include "core/SerializationHelpers.h"
#include "core/CMemoryArchive.h"
#include "core/CParamState.h"
#include "core/CXMLArchive.h"
#include "core/TArrayReader.h"
#include "core/TArrayWriter.h"
#include "core/TListReader.h"
#include "core/TListWriter.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "core/TStaticFactory.h"
#include "core/TVector.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace
{
const std::string kHelpersDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

/** A polymorphic interface of the tests, created through the class factory. */
class ITestShape : public virtual ISerializable
{
public:
    static constexpr const char* INTERFACE_ID = "{11111111-2222-3333-4444-555555555555}";
    virtual const char* GetClassID() const = 0;
    virtual double GetArea() const = 0;
};

// Counts its live instances, so a test can tell whether a failed read left an object behind. Write
// and Read must use the same key, side.
class CTestSquare : public ITestShape
{
public:
    static constexpr const char* CLASS_ID = "{AAAAAAAA-0000-0000-0000-00000000000a}";
    static int s_alive;

    CTestSquare() { ++s_alive; }
    explicit CTestSquare(double side) : m_side(side) { ++s_alive; }
    ~CTestSquare() override { --s_alive; }

    const char* GetClassID() const override { return CLASS_ID; }
    double GetArea() const override { return m_side * m_side; }
    bool Write(IOutputArchive& archive) const override { return archive.WriteDouble("side", m_side); }
    bool Read(IInputArchive& archive) override { return archive.ReadDouble("side", m_side); }

private:
    double m_side = 1.0;
};
int CTestSquare::s_alive = 0;

/** A class without parameters: its "content" is empty. */
class CTestUnit : public ITestShape
{
public:
    static constexpr const char* CLASS_ID = "{AAAAAAAA-0000-0000-0000-00000000000b}";
    const char* GetClassID() const override { return CLASS_ID; }
    double GetArea() const override { return 1.0; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
};

/** Registered only as itself, never as ITestShape. */
class CTestHidden : public ITestShape
{
public:
    static constexpr const char* CLASS_ID = "{AAAAAAAA-0000-0000-0000-00000000000c}";
    const char* GetClassID() const override { return CLASS_ID; }
    double GetArea() const override { return 0.0; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
};

class SerializationHelpersTest : public testing::Test
{
protected:
    // Reading a pointer can only create a class registered under the wanted interface, so this
    // must run before the tests. CTestHidden is registered without ITestShape, which is why
    // reading it as an ITestShape has to fail.
    static void SetUpTestSuite()
    {
        TStaticFactory<CTestSquare, ITestShape>::Register();
        TStaticFactory<CTestUnit, ITestShape>::Register();
        TStaticFactory<CTestHidden>::Register();
    }

    // SaveText hands over a buffer that the caller must release with delete[], so the text is
    // copied into a string first. A null text gives an empty result.
    static std::string StreamText(const CXMLArchive& archive)
    {
        char* text = nullptr;
        EXPECT_TRUE(archive.SaveText(text));
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // The body must come without the XML declaration, since it is put in front here; that is why
    // callers cut the declaration off text from StreamText.
    static std::unique_ptr<CXMLArchive> Load(const std::string& body)
    {
        auto archive = std::make_unique<CXMLArchive>("R");
        std::string text = kHelpersDeclaration + body;
        EXPECT_TRUE(archive->LoadText(text.data(), text.size())) << body;
        return archive;
    }
};

/** Writes an object under "o" through the test's write function. */
class CWriteRecord : public IWritable
{
public:
    explicit CWriteRecord(bool ok = true) : m_ok(ok) {}
    // The integer is written before m_ok is looked at, so a record built with false leaves x in
    // the archive and still reports failure.
    bool Write(IOutputArchive& archive) const override { return archive.WriteInt("x", 1) && m_ok; }

private:
    bool m_ok;
};
} // namespace

TEST_F(SerializationHelpersTest, PolymorphicPointersInMode0)
{
    CTestSquare square(2.5);
    CTestUnit unit;
    CXMLArchive archive("R");
    EXPECT_TRUE(WriteObjectPointer<const ITestShape>(archive, &square, "shape"));
    EXPECT_TRUE(WriteObjectPointer<ITestShape>(archive, &unit, "unit"));
    EXPECT_TRUE(WriteObjectPointer<ITestShape>(archive, nullptr, "none"));
    EXPECT_EQ(kHelpersDeclaration +
                  "<R><shape><isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000a}</type>"
                  "<content><side>2.5</side></content></shape>"
                  "<unit><isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000b}</type>"
                  "<content /></unit>"
                  "<none><isNull>1</isNull></none></R>",
              StreamText(archive));

    auto loaded = Load(StreamText(archive).substr(kHelpersDeclaration.size()));
    ITestShape* shape = nullptr;
    ASSERT_TRUE(ReadObjectPointer(*loaded, "shape", shape));
    ASSERT_NE(nullptr, shape);
    EXPECT_STREQ(CTestSquare::CLASS_ID, shape->GetClassID());
    EXPECT_EQ(6.25, shape->GetArea());
    delete shape;

    ASSERT_TRUE(ReadObjectPointer(*loaded, "unit", shape));
    ASSERT_NE(nullptr, shape);
    EXPECT_STREQ(CTestUnit::CLASS_ID, shape->GetClassID());
    delete shape;

    // The pointer starts at a stack object: reading a null must overwrite it with nullptr and must
    // not delete what it pointed to.
    shape = &unit;
    EXPECT_TRUE(ReadObjectPointer(*loaded, "none", shape));
    EXPECT_EQ(nullptr, shape);
}

// A failed read must return false, set the pointer to null and free an object it already created.
// In the case of a registered square with empty content, a CTestSquare is made, its Read finds no
// side, and it must be gone again.
TEST_F(SerializationHelpersTest, PolymorphicPointersThatCannotBeMadeFail)
{
    const int alive = CTestSquare::s_alive;
    struct Case
    {
        const char* body;
        const char* why;
    };
    const Case cases[] = {
        {"<R><o><isNull>0</isNull><type>{00000000-0000-0000-0000-000000000000}</type><content /></o></R>",
         "unknown type"},
        {"<R><o><isNull>0</isNull><type>{aaaaaaaa-0000-0000-0000-00000000000a}</type><content /></o></R>",
         "type differs in letter case"},
        {"<R><o><isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000c}</type><content /></o></R>",
         "registered only as itself"},
        {"<R><o><isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000a}</type><content /></o></R>",
         "content does not read"},
        {"<R><o><isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000a}</type></o></R>", "no content"},
        {"<R><o><isNull>0</isNull><content><side>1</side></content></o></R>", "no type"},
        {"<R><o><type>{AAAAAAAA-0000-0000-0000-00000000000a}</type><content><side>1</side></content></o></R>",
         "no isNull"},
        {"<R><o><isNull>yes</isNull></o></R>", "isNull unreadable"},
        {"<R />", "no element"},
    };
    for (const Case& c : cases)
    {
        auto archive = Load(c.body);
        // A non-null start makes the null check meaningful, and a CTestUnit does not change the
        // count of squares.
        CTestUnit sentinel;
        ITestShape* shape = &sentinel;
        EXPECT_FALSE(ReadObjectPointer(*archive, "o", shape)) << c.why;
        EXPECT_EQ(nullptr, shape) << c.why;
        EXPECT_EQ(alive, CTestSquare::s_alive) << c.why;
    }
}

TEST_F(SerializationHelpersTest, PolymorphicPointersThroughTheMemoryArchive)
{
    CTestSquare square(3.0);
    CMemoryArchive archive;
    ASSERT_TRUE(WriteObjectPointer<ITestShape>(archive, &square, "shape"));
    ASSERT_TRUE(WriteObjectPointer<ITestShape>(archive, nullptr, "none"));
    ITestShape* shape = nullptr;
    ASSERT_TRUE(ReadObjectPointer(archive, "shape", shape));
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(9.0, shape->GetArea());
    delete shape;
    EXPECT_TRUE(ReadObjectPointer(archive, "none", shape));
    EXPECT_EQ(nullptr, shape);
}

TEST_F(SerializationHelpersTest, ListsOfRecords)
{
    std::list<CParamState*> states = {new CParamState("Gain", 0.5f),
                                      new CParamState("Freq \xC2\xB5", 1000.0f), new CParamState("", -1.0f)};
    CXMLArchive archive("R");
    // TListWriter stores paramCount and then param0 to param2, the prefix plus the index; an empty
    // name is still written as an element.
    ASSERT_TRUE(archive.WriteObject("states", TListWriter<CParamState>(states, "param")));
    EXPECT_EQ(kHelpersDeclaration + "<R><states><paramCount>3</paramCount>"
                                    "<param0><name>Gain</name><value>0.5</value></param0>"
                                    "<param1><name>Freq \xC2\xB5</name><value>1000</value></param1>"
                                    "<param2><name></name><value>-1</value></param2></states></R>",
              StreamText(archive));

    std::list<CParamState*> read;
    TListReader<CParamState> reader(read, "param");
    auto loaded = Load(StreamText(archive).substr(kHelpersDeclaration.size()));
    ASSERT_TRUE(loaded->ReadObject("states", reader));
    ASSERT_EQ(3u, read.size());
    auto expected = states.begin();
    for (CParamState* state : read)
    {
        EXPECT_STREQ((*expected)->name.GetText(), state->name.GetText());
        EXPECT_EQ((*expected)->value, state->value);
        ++expected;
    }
    // The reader fills the list with objects the test owns; DeleteListItems disposes of them and
    // leaves the list empty.
    DeleteListItems(read);
    EXPECT_TRUE(read.empty());
    DeleteListItems(states);
}

// With the default setting the reader gives up at the first item it cannot read, but items read
// before it stay in the list. In the first case p1 has no value, so only p0 is kept and p2 is not
// added; a count of 2000000000 with one item keeps that one and fails at p1. A missing or negative
// count yields an empty list.
TEST_F(SerializationHelpersTest, ListReadingStopsAtTheFirstBadItem)
{
    struct Case
    {
        const char* body;
        size_t kept;
    };
    const Case cases[] = {
        {"<R><l><pCount>3</pCount><p0><name>a</name><value>1</value></p0><p1><name>b</name></p1>"
         "<p2><name>c</name><value>3</value></p2></l></R>",
         1},
        {"<R><l><p0><name>a</name><value>1</value></p0></l></R>", 0},
        {"<R><l><pCount>-1</pCount></l></R>", 0},
        {"<R><l><pCount>2000000000</pCount><p0><name>a</name><value>1</value></p0></l></R>", 1},
        {"<R><l><pCount>2</pCount><p1><name>a</name><value>1</value></p1></l></R>", 0},
    };
    for (const Case& c : cases)
    {
        auto archive = Load(c.body);
        std::list<CParamState*> read;
        TListReader<CParamState> reader(read, "p");
        EXPECT_FALSE(archive->ReadObject("l", reader)) << c.body;
        EXPECT_EQ(c.kept, read.size()) << c.body;
        DeleteListItems(read);
    }
}

// IsSkipped separates a bad item from a missing one. A p1 without a value is passed over and
// reading goes on to p2, giving ac, while an absent p1 ends the list without an error, giving a,
// even if p2 exists. That end at the first gap also stops a count of 2000000000 after one item. A
// missing or negative count still fails.
TEST_F(SerializationHelpersTest, ASkippingListReaderLeavesOutBadItemsAndEndsAtTheFirstMissingOne)
{
    struct Case
    {
        const char* body;
        bool result;
        const char* kept;
    };
    const Case cases[] = {
        {"<R><l><pCount>3</pCount><p0><name>a</name><value>1</value></p0><p1><name>b</name></p1>"
         "<p2><name>c</name><value>3</value></p2></l></R>",
         true, "ac"},
        {"<R><l><pCount>2000000000</pCount><p0><name>a</name><value>1</value></p0></l></R>", true, "a"},
        {"<R><l><pCount>3</pCount><p0><name>a</name><value>1</value></p0>"
         "<p2><name>c</name><value>3</value></p2></l></R>",
         true, "a"},
        {"<R><l><pCount>-1</pCount></l></R>", false, ""},
        {"<R><l><p0><name>a</name><value>1</value></p0></l></R>", false, ""},
    };
    for (const Case& c : cases)
    {
        auto archive = Load(c.body);
        std::list<CParamState*> read;
        TListReader<CParamState> reader(read, "p", EListItemFailure::IsSkipped);
        EXPECT_EQ(c.result, archive->ReadObject("l", reader)) << c.body;
        std::string names;
        for (const CParamState* state : read)
            names += state->name.GetText();
        EXPECT_EQ(c.kept, names) << c.body;
        DeleteListItems(read);
    }
}

TEST_F(SerializationHelpersTest, ArraysOfPointersAndRecords)
{
    CTestSquare square(2.0);
    // The writer at index 1 is left as constructed and must come out as a null pointer, with
    // isNull 1 and no type or content.
    TVector<TObjectPointerWriter<ITestShape>> writers(3);
    writers[0] = TObjectPointerWriter<ITestShape>(&square);
    writers[2] = TObjectPointerWriter<ITestShape>(&square);
    CXMLArchive archive("R");
    ASSERT_TRUE(
        archive.WriteObject("functions", TArrayWriter<TObjectPointerWriter<ITestShape>>(writers, "item")));
    const std::string item = "<isNull>0</isNull><type>{AAAAAAAA-0000-0000-0000-00000000000a}</type>"
                             "<content><side>2</side></content>";
    EXPECT_EQ(kHelpersDeclaration + "<R><functions><itemCount>3</itemCount><item0>" + item +
                  "</item0><item1><isNull>1</isNull></item1><item2>" + item + "</item2></functions></R>",
              StreamText(archive));

    TVector<TObjectPointerReader<ITestShape>> readers;
    auto loaded = Load(StreamText(archive).substr(kHelpersDeclaration.size()));
    ASSERT_TRUE(ReadArray(*loaded, readers, "functions", "item"));
    ASSERT_EQ(3, readers.GetSize());
    ASSERT_NE(nullptr, readers[0].GetObject());
    EXPECT_EQ(4.0, readers[0].GetObject()->GetArea());
    EXPECT_EQ(nullptr, readers[1].GetObject());
    ASSERT_NE(nullptr, readers[2].GetObject());
    // The readers hand out the objects without freeing them, so the test deletes the two non-null
    // ones.
    delete readers[0].GetObject();
    delete readers[2].GetObject();
}

// Two kinds of failure differ in what is left. When the count is missing, negative or larger than
// the elements present, the array stays as it was, with its 5 states. When the elements are there
// but one does not read, the array is resized to the count and the later elements are still
// filled, so y arrives at index 1 after p0 failed.
TEST_F(SerializationHelpersTest, ArrayReadingChecksTheCountBeforeResizing)
{
    struct Case
    {
        const char* body;
        bool result;
        int32_t size;
    };
    const Case cases[] = {
        {"<R><a><pCount>2</pCount><p0><name>x</name><value>1</value></p0>"
         "<p1><name>y</name><value>2</value></p1></a></R>",
         true, 2},
        // Every element is read after a failure; the array keeps the count.
        {"<R><a><pCount>2</pCount><p0><name>x</name></p0><p1><name>y</name><value>2</value></p1></a></R>",
         false, 2},
        {"<R><a><p0><name>x</name><value>1</value></p0></a></R>", false, 5},
        {"<R><a><pCount>-3</pCount></a></R>", false, 5},
        {"<R><a><pCount>2000000000</pCount><p0><name>x</name><value>1</value></p0></a></R>", false, 5},
        {"<R><a><pCount>2</pCount><p0><name>x</name><value>1</value></p0></a></R>", false, 5},
        {"<R />", false, 5},
    };
    for (const Case& c : cases)
    {
        auto archive = Load(c.body);
        TVector<CParamState> states(5);
        states[4].name.Assign("kept");
        EXPECT_EQ(c.result, ReadArray(*archive, states, "a", "p")) << c.body;
        ASSERT_EQ(c.size, states.GetSize()) << c.body;
        // A size of 5 marks the cases that must leave the array alone, so no input here may
        // announce a count of 5. The last state shows that the old contents survived too.
        if (c.size == 5)
        {
            EXPECT_STREQ("kept", states[4].name.GetText());
        }
        else
        {
            EXPECT_STREQ("y", states[1].name.GetText());
            EXPECT_EQ(2.0f, states[1].value);
        }
    }
}

// The value x is no number, so Read fails as a whole, yet the name is replaced and the value keeps
// its old 7.
TEST_F(SerializationHelpersTest, ParamStateReadsWhatItCan)
{
    auto archive = Load("<R><s><name>Gain</name><value>x</value></s></R>");
    CParamState state("old", 7.0f);
    class CReadInto : public IReadable
    {
    public:
        explicit CReadInto(CParamState& target) : m_target(target) {}
        bool Read(IInputArchive& in) override { return m_target.Read(in); }

    private:
        CParamState& m_target;
    } reader(state);
    EXPECT_FALSE(archive->ReadObject("s", reader));
    EXPECT_STREQ("Gain", state.name.GetText());
    EXPECT_EQ(7.0f, state.value);
}

TEST_F(SerializationHelpersTest, ItemKeys)
{
    struct Case
    {
        int32_t value;
        const char* text;
    };
    // The smallest value is built by subtraction because 2147483648 does not fit in a 32-bit int.
    // The old text in each string must be replaced, not extended.
    for (const Case& c : {Case{-12, "-12"}, Case{0, "0"}, Case{2147483647, "2147483647"},
                          Case{-2147483647 - 1, "-2147483648"}})
    {
        CTextString text("old");
        IntToString(text, c.value);
        EXPECT_STREQ(c.text, text.GetText());
    }
    EXPECT_STREQ("param12", MakeItemKey("param", 12).GetText());
    EXPECT_STREQ("paramCount", MakeCountKey("param").GetText());

    CXMLArchive archive("R");
    // The failed write still leaves the element o behind, so HasObject finds it; p was never
    // written.
    EXPECT_FALSE(archive.WriteObject("o", CWriteRecord(false)));
    EXPECT_TRUE(HasObject(archive, "o"));
    EXPECT_FALSE(HasObject(archive, "p"));
}
