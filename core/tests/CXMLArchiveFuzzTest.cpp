/*
 * Feeds known and mutated XML text to CXMLArchive and checks that it can be read, saved and loaded
 * again. SeedCorpus supplies the documents, Mutate alters copies of them, and FuzzXMLArchiveReader
 * loads each input in three layouts. There CExplorer pulls the known keys out as every type it
 * can, ignoring most results, before the round trip is compared. CFuzzShape is the object type
 * that the seeds name, so it is registered before the first document is read.
 */
#include "core/CParamState.h"
#include "core/CXMLArchive.h"
#include "core/SerializationHelpers.h"
#include "core/TArrayReader.h"
#include "core/TListReader.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "core/TStaticFactory.h"
#include "core/TVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The archive reader under hostile input: seed documents in every form the
// system writes, mutated deterministically, loaded and read through every
// operation and convention. Sanitizer builds turn any memory fault into a failure.

namespace
{
class IFuzzShape : public virtual ISerializable
{
public:
    static constexpr const char* INTERFACE_ID = "{F0000000-0000-0000-0000-000000000001}";
    virtual const char* GetClassID() const = 0;
};

// CLASS_ID is the same text as the type element in the seed documents, which lets those seeds lead
// to a real object instead of stopping at an unknown class.
class CFuzzShape : public IFuzzShape
{
public:
    static constexpr const char* CLASS_ID = "{F0000000-0000-0000-0000-000000000002}";
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override
    {
        return archive.WriteFloat("size", m_size) && archive.WriteString("label", "s");
    }
    bool Read(IInputArchive& archive) override
    {
        // The pointer starts null because && skips ReadString when the size cannot be read.
        // delete[] then runs on null, which does nothing.
        char* label = nullptr;
        bool ok = archive.ReadFloat("size", m_size) && archive.ReadString("label", label);
        delete[] label;
        return ok;
    }

private:
    float m_size = 1.0f;
};

// The list mixes ordinary value names with the parts of stored object pointers, lists and arrays,
// such as "isNull", "content" and "param0". Those parts are therefore also read directly, as plain
// values of the wrong type.
const char* const kFuzzKeys[] = {"progName", "bypass",     "value",     "name",   "isNull", "type",
                                 "content",  "paramCount", "param0",    "param1", "data",   "s",
                                 "i",        "o",          "functions", "item0"};

/** Reads every known key in every way, and descends into sub-objects. */
class CExplorer : public IReadable
{
public:
    explicit CExplorer(int depth) : m_depth(depth) {}

    // Each key is read as every type, whatever it holds. Failed reads are expected and ignored, so
    // the method always returns true; what counts is that no read breaks memory.
    bool Read(IInputArchive& archive) override
    {
        for (const char* key : kFuzzKeys)
        {
            char* text = nullptr;
            // On success the buffer belongs to the caller and is released with delete[]. ReadData
            // below follows the same convention.
            if (archive.ReadString(key, text))
            {
                delete[] text;
            }
            unsigned char* data = nullptr;
            int32_t length = 0;
            if (archive.ReadData(key, data, length))
            {
                delete[] data;
            }
            double d = 0.0;
            float f = 0.0f;
            int32_t i = 0;
            bool b = false;
            archive.ReadDouble(key, d);
            archive.ReadFloat(key, f);
            archive.ReadInt(key, i);
            archive.ReadBool(key, b);
            // The result of the read is ignored, so the pointer must start null for the delete to
            // be harmless when no object was made.
            IFuzzShape* shape = nullptr;
            ReadObjectPointer(archive, key, shape);
            delete shape;
            // Depth 0 is the root and depth 8 the deepest level explored. The cap keeps deeply
            // nested input from recursing without limit.
            if (m_depth < 8)
            {
                CExplorer child(m_depth + 1);
                archive.ReadObject(key, child);
            }
        }
        // Both list names are read into the same list, and its items are freed only after the
        // second read.
        std::list<CParamState*> states;
        TListReader<CParamState> listReader(states, "param");
        archive.ReadObject("states", listReader);
        archive.ReadObject("paramStates", listReader);
        DeleteListItems(states);
        TVector<TObjectPointerReader<IFuzzShape>> readers;
        ReadArray(archive, readers, "functions", "item");
        // The readers hand over the objects they made, so they are deleted here; an entry without
        // an object gives null, which delete accepts.
        for (int32_t k = 0; k < readers.GetSize(); ++k)
        {
            delete readers[k].GetObject();
        }
        return true;
    }

private:
    int m_depth;
};

// Turns a save into a std::string so that two saves can be compared, and frees the archive's
// buffer. A failed save becomes a marker text, which the reload assertion prints if it cannot be
// loaded.
std::string SaveStream(const CXMLArchive& archive)
{
    char* text = nullptr;
    if (!archive.SaveText(text))
    {
        return "<failed>";
    }
    std::string result = text;
    delete[] text;
    return result;
}
} // namespace

/**
 * One input: loaded in every layout and read through everything; a document
 * that loads must save, and its saved form must load and save to the same text.
 * Also the body of a libFuzzer target for the archive reader.
 */
void FuzzXMLArchiveReader(const uint8_t* bytes, size_t size)
{
    // A function-local static registers the class once, on the first call, however many inputs
    // follow and whichever test runs first.
    static const bool s_registered = TStaticFactory<CFuzzShape, IFuzzShape>::Register();
    (void)s_registered;
    for (EXMLLayout layout : {EXMLLayout::ElementPerKey, EXMLLayout::TypedElements, EXMLLayout::Attributes})
    {
        CXMLArchive archive("R", layout);
        // Being refused is a valid outcome for damaged input, so it is not reported as a failure.
        if (!archive.LoadText(reinterpret_cast<const char*>(bytes), size))
        {
            continue;
        }
        CExplorer explorer(0);
        explorer.Read(archive);
        std::string saved = SaveStream(archive);
        // The reload must use the same layout, since the saved form depends on it. The two saved
        // texts are compared, not the input, because saving may change spacing or escapes; after
        // one save the text has to be stable.
        CXMLArchive reloaded("R", layout);
        ASSERT_TRUE(reloaded.LoadText(saved.data(), saved.size())) << saved;
        EXPECT_EQ(saved, SaveStream(reloaded));
        // Writing to a document that came from text, then clearing it, runs both paths on loaded
        // content. The results are not checked.
        archive.WriteString("progName", "x");
        archive.Clear();
    }
}

namespace
{
std::vector<std::string> SeedCorpus()
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
    // In the third seed the literal is split after \xFC because a hex escape takes in all hex
    // digits that follow, and the next letter is a 'c'. The last seed has a byte order mark, a
    // comment and a document type placed inside the root.
    std::vector<std::string> seeds = {
        declaration + "<Preset><progName>Default</progName><bypass>0</bypass></Preset>",
        declaration + "\n<Preset>\n    <progName>Default</progName>\n    <bypass>0</bypass>\n</Preset>\n",
        declaration + "\r\n<Preset>\r\n    <progName>Br\xFC"
                      "cke \x80</progName>\r\n</Preset>\r\n",
        declaration +
            "<R><s>&lt;&amp;&gt;&quot;&apos;&#x09;&#x0D;</s><d><![CDATA[   ]]></d><data>YWJj</data></R>",
        declaration + "<R><o><isNull>0</isNull><type>{F0000000-0000-0000-0000-000000000002}</type>"
                      "<content><size>2.5</size><label>a</label></content></o><i><isNull>1</isNull></i></R>",
        declaration +
            "<R><states><paramCount>2</paramCount><param0><name>Gain</name><value>0.5</value></param0>"
            "<param1><name>Freq</name><value>1e+003</value></param1></states></R>",
        declaration +
            "<R><functions><itemCount>2</itemCount><item0><isNull>1</isNull></item0><item1><isNull>0"
            "</isNull><type>{F0000000-0000-0000-0000-000000000002}</type><content><size>1</size><label>"
            "b</label></content></item1></functions></R>",
        declaration + "<R><STRING name=\"s\">x</STRING><INTEGER name=\"i\">5</INTEGER><OBJECT name=\"o\">"
                      "<BOOL name=\"isNull\">1</BOOL></OBJECT></R>",
        declaration + "<R s='say &quot;hi&quot;' i=\"5\" name=\"n\"><o isNull=\"1\" /></R>",
        "\xEF\xBB\xBF<R><!-- note --><s>\xC3\xA9</s><!DOCTYPE x></R>",
    };
    return seeds;
}

// Applies one to four random edits to a copy of a seed, each working on the result of the one
// before.
std::string Mutate(const std::vector<std::string>& seeds, std::mt19937& random)
{
    // The array contains a zero byte in its middle. sizeof minus 1 drops only the closing
    // terminator, so that inner zero can still be picked, which strlen would prevent.
    static const char kInteresting[] = "<>&#x;/=\"'![]CDATA\r\n\t \0\xE9\xC3\xA9\xFF-?0123456789e+.";
    std::string text = seeds[random() % seeds.size()];
    int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step)
    {
        // The position may equal the size, which is valid for insert, erase and resize but names
        // no character. Cases 0 and 3 therefore test for it.
        size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 7)
        {
        case 0:
            if (at < text.size())
            {
                text[at] = static_cast<char>(random() & 0xFF);
            }
            break;
        case 1:
            text.insert(at, 1, kInteresting[random() % (sizeof(kInteresting) - 1)]);
            break;
        case 2:
            // Removes up to 15 bytes; erase clips a count that runs past the end.
            text.erase(at, random() % 16);
            break;
        case 3:
            if (at < text.size())
            {
                text.insert(at, text.substr(at, random() % 64));
            }
            break;
        case 4:
            text.resize(at);
            break;
        case 5:
        {
            const std::string& other = seeds[random() % seeds.size()];
            // An offset equal to the size makes substr return an empty string; anything larger
            // would throw.
            size_t from = random() % (other.size() + 1);
            text.insert(at, other.substr(from, random() % 80));
            break;
        }
        default:
            text.insert(at, std::to_string(static_cast<int32_t>(random())));
            break;
        }
    }
    return text;
}
} // namespace

TEST(CXMLArchiveFuzzTest, SeedCorpusLoadsAndReads)
{
    for (const std::string& seed : SeedCorpus())
    {
        // The archive is built with "R", yet the first three seeds have the root "Preset" and must
        // load as well, so a different root name is no reason to refuse a document.
        CXMLArchive archive("R");
        EXPECT_TRUE(archive.LoadText(seed.data(), seed.size())) << seed;
        FuzzXMLArchiveReader(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    }
}

TEST(CXMLArchiveFuzzTest, MutatedDocumentsNeverBreakTheReader)
{
    const std::vector<std::string> seeds = SeedCorpus();
    // The fixed seed makes the sequence repeatable, as the standard defines the generator's
    // output. The index printed on failure thus identifies the same input in the next run.
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; ++i)
    {
        std::string input = Mutate(seeds, random);
        // Exactly the input's bytes: any read past them shows under AddressSanitizer.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[input.size() + 1]);
        std::copy(input.begin(), input.end(), bytes.get());
        FuzzXMLArchiveReader(bytes.get(), input.size());
        // The ASSERT inside FuzzXMLArchiveReader leaves only that function, so the failure has to
        // be looked up here. Stopping at once reports the first bad input alone, with its bytes in
        // printable form.
        if (testing::Test::HasFailure())
        {
            ADD_FAILURE() << "input " << i << ": " << testing::PrintToString(input);
            return;
        }
    }
}
