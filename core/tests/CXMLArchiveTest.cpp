/*
 * Pins down what CXMLArchive writes, byte for byte, and what it accepts when it loads text or
 * files. The helpers turn an archive into a string in two ways, as the compact text of SaveText
 * and as the indented text that SaveFile puts on disk, and most write tests compare that string
 * with a literal. The read tests go the other way: they load a literal and check both the returned
 * value and that a failed read leaves its target untouched. Later tests cover limits on size,
 * depth and node count, and how files are replaced. The tests share no archive; those that use
 * files or change process state remove or restore it themselves.
 */
#include "core/CXMLArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Expected texts are built by appending to this string, so its exact bytes matter, including the
// space before "?>". PresetDocumentInBothForms also fixes its length at 39 bytes.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// Returns the compact form. SaveText hands over a buffer from new[] that the caller must release
// with delete[]; a null result becomes an empty string, so a failed save shows up both here and in
// the caller's comparison.
std::string StreamText(const CXMLArchive& archive)
{
    char* text = nullptr;
    EXPECT_TRUE(archive.SaveText(text));
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// The process id keeps test programs that run side by side apart. Within one process the same name
// gives the same path, so users remove their file when they are done.
std::string TempPath(const char* name)
{
    return testing::TempDir() + "cxmlarchive_" + std::to_string(::getpid()) + "_" + name;
}

// Opened as binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error, so callers compare the result with text they expect.
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The indented form is obtained by a real save to a temporary file, so this helper exercises
// SaveFile and leaves nothing on disk afterwards.
std::string PrintedText(const CXMLArchive& archive)
{
    std::string path = TempPath("printed.xml");
    EXPECT_TRUE(archive.SaveFile(path.c_str()));
    std::string bytes = FileBytes(path);
    std::remove(path.c_str());
    return bytes;
}

// Passes the length without the terminator, so the archive has to rely on the count and not on a
// closing zero.
bool LoadString(CXMLArchive& archive, const std::string& text)
{
    return archive.LoadText(text.data(), text.size());
}

/** Reads a string key; "<missing>" when the read fails. */
std::string ReadText(IInputArchive& archive, const char* key)
{
    char* text = nullptr;
    if (!archive.ReadString(key, text))
    {
        // A failed read must not have stored anything in the pointer; otherwise the buffer would
        // be lost here.
        EXPECT_EQ(nullptr, text);
        return "<missing>";
    }
    // The marker "<null>" tells a read that succeeded without text apart from one that gave an
    // empty string.
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

/** A sub-object whose writing and reading are given as functions. */
class CLambdaObject : public IWritable, public IReadable
{
public:
    // The defaults do nothing and report success, so an object left as it is produces an empty
    // element, and a test assigns only the direction it needs.
    std::function<bool(IOutputArchive&)> write = [](IOutputArchive&) { return true; };
    std::function<bool(IInputArchive&)> read = [](IInputArchive&) { return true; };

    bool Write(IOutputArchive& archive) const override { return write(archive); }
    bool Read(IInputArchive& archive) override { return read(archive); }
};
} // namespace

// The file form puts a line break after the declaration, indents by four spaces per level and ends
// with a line break. The text form has no white space between elements and no final line break. A
// bool is stored as 0 or 1.
TEST(CXMLArchiveTest, PresetDocumentInBothForms)
{
    CXMLArchive archive("Preset");
    EXPECT_TRUE(archive.WriteString("progName", "Default"));
    EXPECT_TRUE(archive.WriteBool("bypass", false));

    EXPECT_EQ(kDeclaration +
                  "\n<Preset>\n    <progName>Default</progName>\n    <bypass>0</bypass>\n</Preset>\n",
              PrintedText(archive));
    EXPECT_EQ(kDeclaration + "<Preset><progName>Default</progName><bypass>0</bypass></Preset>",
              StreamText(archive));
    EXPECT_EQ(39u, kDeclaration.size());
}

// An object that writes nothing and a string without characters look different: the first becomes
// "<empty />", the second keeps its start and end tags. The object inside shows the indentation
// growing to eight spaces at the second level.
TEST(CXMLArchiveTest, NestedObjectsEmptyElementsAndEmptyTextInBothForms)
{
    CXMLArchive archive("Root");
    CLambdaObject inner;
    inner.write = [](IOutputArchive& out) { return out.WriteInt("inner", -3); };
    CLambdaObject empty;
    archive.WriteString("name", "x");
    EXPECT_TRUE(archive.WriteObject("obj", inner));
    EXPECT_TRUE(archive.WriteObject("empty", empty));
    archive.WriteString("emptyText", "");

    EXPECT_EQ(kDeclaration +
                  "\n<Root>\n    <name>x</name>\n    <obj>\n        <inner>-3</inner>\n    </obj>\n"
                  "    <empty />\n    <emptyText></emptyText>\n</Root>\n",
              PrintedText(archive));
    EXPECT_EQ(kDeclaration +
                  "<Root><name>x</name><obj><inner>-3</inner></obj><empty /><emptyText></emptyText></Root>",
              StreamText(archive));
}

// The failure of the object's own writer is passed on as the result of WriteObject, but nothing is
// rolled back: the element and the key written before the failure remain in the document.
TEST(CXMLArchiveTest, FailedObjectWriteKeepsItsElement)
{
    CXMLArchive archive("R");
    CLambdaObject failing;
    failing.write = [](IOutputArchive& out)
    {
        out.WriteInt("a", 1);
        return false;
    };
    EXPECT_FALSE(archive.WriteObject("o", failing));
    EXPECT_EQ(kDeclaration + "<R><o><a>1</a></o></R>", StreamText(archive));
}

// Fixes the number format: at most six significant digits, trailing zeros dropped, and an exponent
// of at least three digits whatever the platform's own printing does.
TEST(CXMLArchiveTest, NumbersAreWrittenWithSixSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The rows sit on the edges of the format. 0.0001 stays plain while 0.00001 takes an exponent;
    // 999999 stays plain while 999999.7 rounds up to seven digits and becomes 1e+006; 1234567
    // loses its last digit and becomes 1.23457e+006.
    const Case cases[] = {
        {0.1, "0.1"},
        {1e-7, "1e-007"},
        {2.5e6, "2.5e+006"},
        {100000.0, "100000"},
        {1234567.0, "1.23457e+006"},
        {0.00001, "1e-005"},
        {0.0001, "0.0001"},
        {123456.0, "123456"},
        {999999.0, "999999"},
        {999999.7, "1e+006"},
        {0.0, "0"},
        {-0.5, "-0.5"},
        {1.0 / 3.0, "0.333333"},
        {-2.0 / 3.0, "-0.666667"},
        {1e100, "1e+100"},
        {1.5e-300, "1.5e-300"},
        {12.5, "12.5"},
        {440.0, "440"},
        {20000.0, "20000"},
        {-96.0, "-96"},
    };
    for (const Case& c : cases)
    {
        CXMLArchive archive("R");
        ASSERT_TRUE(archive.WriteDouble("v", c.value));
        EXPECT_EQ(kDeclaration + "<R><v>" + c.text + "</v></R>", StreamText(archive)) << c.text;

        // Reading gives the value that the text denotes.
        double read = 12345.0;
        // The target starts at 12345, a value that no row uses, so a read that reports success
        // without storing anything is noticed.
        EXPECT_TRUE(archive.ReadDouble("v", read)) << c.text;
        // The comparison is with the written text, not with the original number, because rounding
        // is not undone: 1234567 is written as 1.23457e+006 and comes back as 1234570.
        EXPECT_EQ(std::strtod(c.text, nullptr), read) << c.text;
    }

    CXMLArchive archive("R");
    archive.WriteFloat("f", 0.1f);
    archive.WriteFloat("g", 1234567.0f);
    // The smallest 32-bit integer is spelt as a subtraction because 2147483648 does not fit an
    // int, so a minus sign before it would act on a wider type.
    archive.WriteInt("i", -2147483647 - 1);
    archive.WriteBool("b", true);
    EXPECT_EQ(kDeclaration + "<R><f>0.1</f><g>1.23457e+006</g><i>-2147483648</i><b>1</b></R>",
              StreamText(archive));
    float f = 0.0f;
    EXPECT_TRUE(archive.ReadFloat("f", f));
    // Exact equality holds because "0.1" read as a float gives the float nearest to 0.1, which is
    // what the literal 0.1f is.
    EXPECT_EQ(0.1f, f);
}

// Reading skips leading white space, takes the longest start that forms a number and ignores the
// rest. It fails, without touching the target, when no number can be formed or the number is out
// of range.
TEST(CXMLArchiveTest, NumberTextsAreReadLikeACLocaleStream)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // "1,5" gives 1 because the comma ends the number, and "12abc" gives 12. The two ends of the
    // range differ: "1e-400" is too small and reads as 0 with success, while "1e999" is too large
    // and fails.
    const Case doubles[] = {
        {"1e-007", true, 1e-7},
        {"  2.5e+006", true, 2.5e6},
        {"+7", true, 7.0},
        {"-.5e1", true, -5.0},
        {"1,5", true, 1.0},
        {"12abc", true, 12.0},
        {"1.23457e+006", true, 1234570.0},
        {"1e-400", true, 0.0},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e999", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : doubles)
    {
        CXMLArchive archive("R");
        ASSERT_TRUE(LoadString(archive, std::string("<R><v>") + c.text + "</v></R>"));
        // 42 is the value that must survive a failed read; the rows marked false expect it
        // unchanged, for the double and the float alike.
        double value = 42.0;
        EXPECT_EQ(c.ok, archive.ReadDouble("v", value)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 42.0, value) << c.text;
        float single = 42.0f;
        EXPECT_EQ(c.ok, archive.ReadFloat("v", single)) << c.text;
        EXPECT_EQ(c.ok ? static_cast<float>(c.value) : 42.0f, single) << c.text;
    }

    struct IntCase
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Integers stop at the first character that is not a decimal digit, so "3.9" gives 3 and
    // "0x10" gives 0. 2147483647 is accepted and 2147483648, one more, fails instead of wrapping
    // or being clamped.
    const IntCase ints[] = {
        {"42", true, 42},
        {" -12", true, -12},
        {"+7", true, 7},
        {"12abc", true, 12},
        {"3.9", true, 3},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"0x10", true, 0},
    };
    for (const IntCase& c : ints)
    {
        CXMLArchive archive("R");
        ASSERT_TRUE(LoadString(archive, std::string("<R><v>") + c.text + "</v></R>"));
        int32_t value = 77;
        EXPECT_EQ(c.ok, archive.ReadInt("v", value)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 77, value) << c.text;
    }

    struct BoolCase
    {
        const char* text;
        bool ok;
        bool value;
    };
    // A bool is read as an integer that must be 0 or 1. "01" is therefore true, "2" and "-1" fail,
    // and so does the word "true", which holds no number.
    const BoolCase bools[] = {{"1", true, true},   {"0", true, false},     {" 1", true, true},
                              {"01", true, true},  {"true", false, false}, {"2", false, false},
                              {"-1", false, false}};
    for (const BoolCase& c : bools)
    {
        // Both starting values are tried, since with only one of them a failed read that stored
        // that same value would go unnoticed.
        for (bool start : {false, true})
        {
            CXMLArchive archive("R");
            ASSERT_TRUE(LoadString(archive, std::string("<R><v>") + c.text + "</v></R>"));
            bool value = start;
            EXPECT_EQ(c.ok, archive.ReadBool("v", value)) << c.text;
            EXPECT_EQ(c.ok ? c.value : start, value) << c.text;
        }
    }
}

namespace
{
/** Sets a process locale whose decimal separator is a comma, for the lifetime of the object. */
class CCommaLocale
{
public:
    CCommaLocale()
    {
        // With a null name setlocale only reports the current setting. The result is copied into a
        // string because the next call to setlocale may overwrite the buffer it points to.
        m_oldCLocale = std::setlocale(LC_ALL, nullptr);
        // The C++ global locale is changed apart from the C one, so streams use the comma even
        // when no suitable C locale is found. The new locale owns the facet and deletes it.
        m_oldLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        {
            // The first name that really prints a comma wins; the names differ because systems
            // spell and install them differently.
            if (TrySet(name))
            {
                return;
            }
        }
        // No such locale installed: build one in a temporary folder when the tools exist.
        const char* oldPath = std::getenv("LOCPATH");
        m_hadLocPath = oldPath != nullptr;
        m_oldLocPath = oldPath != nullptr ? oldPath : "";
        std::string folder = testing::TempDir() + "archive_test_locales";
        std::string locale = folder + "/de_DE.UTF-8";
        // glibc remembers a failed lookup, so the locale is built before it is first asked for.
        std::string command = "test -d '" + locale + "' || { mkdir -p '" + folder +
                              "' && localedef -i de_DE -f UTF-8 '" + locale + "' >/dev/null 2>&1; }";
        // The command succeeds either when the folder from an earlier run is there or when
        // localedef has just built it. On failure the C locale stays as it was and HasCLocale
        // returns false.
        if (std::system(command.c_str()) == 0)
        {
            ::setenv("LOCPATH", folder.c_str(), 1);
            TrySet("de_DE.UTF-8");
        }
    }

    ~CCommaLocale()
    {
        // The C locale and the C++ global locale are two separate settings, so each one is put
        // back from its own saved value.
        std::setlocale(LC_ALL, m_oldCLocale.c_str());
        std::locale::global(m_oldLocale);
        if (m_hadLocPath)
        {
            ::setenv("LOCPATH", m_oldLocPath.c_str(), 1);
        }
        else
        {
            ::unsetenv("LOCPATH");
        }
    }

    // False means that only C++ streams see the comma, while printf and strtod still use the
    // earlier separator.
    bool HasCLocale() const { return m_cLocale; }

private:
    // Replaces just the decimal point. Digit grouping stays at the default of numpunct, which is
    // none, so 1234.5 would print as 1234,5.
    struct CommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    // Succeeds only when the locale exists and also prints a comma. Otherwise the constructor goes
    // on to its next name.
    bool TrySet(const char* name)
    {
        if (std::setlocale(LC_ALL, name) == nullptr)
        {
            return false;
        }
        char check[16];
        std::snprintf(check, sizeof(check), "%.1f", 1.5);
        // A name accepted by setlocale proves little, so the separator is checked by printing 1.5
        // and looking for "1,5".
        m_cLocale = std::strcmp(check, "1,5") == 0;
        return m_cLocale;
    }

    std::string m_oldCLocale;
    std::locale m_oldLocale;
    bool m_cLocale = false;
    bool m_hadLocPath = false;
    std::string m_oldLocPath;
};
} // namespace

TEST(CXMLArchiveTest, NumbersIgnoreTheProcessLocale)
{
    CCommaLocale comma;
    if (!comma.HasCLocale())
    {
        // Still checked against the C++ global locale; say so rather than skip.
        std::printf(
            "note: no comma-decimal C locale could be set; checked with the C++ global locale only\n");
    }
    std::ostringstream probe;
    probe << 1.5;
    // Guards the test itself: a new stream takes the global locale, so this shows that the comma
    // is in force. Without it the checks below could pass while testing nothing.
    ASSERT_EQ("1,5", probe.str());

    CXMLArchive archive("R");
    archive.WriteDouble("d", 1234.5);
    archive.WriteFloat("f", 0.25f);
    archive.WriteDouble("e", 2.5e-7);
    EXPECT_EQ(kDeclaration + "<R><d>1234.5</d><f>0.25</f><e>2.5e-007</e></R>", StreamText(archive));

    CXMLArchive loaded("R");
    ASSERT_TRUE(LoadString(loaded, "<R><d>1234.5</d><c>1,5</c></R>"));
    double d = 0.0;
    EXPECT_TRUE(loaded.ReadDouble("d", d));
    EXPECT_EQ(1234.5, d);
    // The comma ends the number even though the process locale would take it as the decimal point.
    // The variable still holds 1234.5 from the read before, so the value 1 shows that something
    // was stored.
    EXPECT_TRUE(loaded.ReadDouble("c", d));
    EXPECT_EQ(1.0, d);
}

// Five markup characters become named references, and control characters below 0x20 become
// two-digit hexadecimal ones. The byte 0x7F and UTF-8 sequences pass unchanged. A value made only
// of spaces goes into a CDATA section.
TEST(CXMLArchiveTest, EscapingOfValuesIsExact)
{
    CXMLArchive archive("R");
    archive.WriteString("a", "<&>\"'");
    archive.WriteString("b", "a\tb\r\n\x01\x1F");
    // The value already looks like a reference. Its ampersand must be escaped, or the text would
    // come back as the letter A.
    archive.WriteString("c", "&#x41;");
    archive.WriteString("d", "   ");
    // The literal is split before the "e" because a hexadecimal escape takes in all hexadecimal
    // digits that follow, so "\x9Fe" would be read as one number.
    archive.WriteString("e", "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC \x7F");
    EXPECT_EQ(kDeclaration + "<R><a>&lt;&amp;&gt;&quot;&apos;</a><b>a&#x09;b&#x0D;&#x0A;&#x01;&#x1F;</b>"
                             "<c>&amp;#x41;</c><d><![CDATA[   ]]></d><e>Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC \x7F</e></R>",
              StreamText(archive));
}

// Round trip for strings that are easily damaged: white space at the ends or alone, text that
// resembles references, a broken reference, CDATA markers, control characters, mixed line ends and
// multi-byte characters.
TEST(CXMLArchiveTest, StringsSurviveBothFormsByteForByte)
{
    const std::vector<std::string> values = {
        "plain",
        "  spaces at both ends  ",
        " ",
        "   ",
        "\t",
        " \t\r\n\v\f",
        "a  b\t\tc",
        "<&>\"'",
        "&#x41; &amp; &lt; &#65;",
        "&#xZZ",
        "]]> <![CDATA[ x ]]>",
        std::string("\x01\x02\x1B\x1F\x7F"),
        "line1\nline2\r\nline3\r",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5 \xC2\xB5s",
        "",
    };
    CXMLArchive archive("R");
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The position in the list becomes part of the key, k0 to k14, and the failure messages
        // below print the same number.
        ASSERT_TRUE(archive.WriteString(("k" + std::to_string(i)).c_str(), values[i].c_str()));
    }
    // The attribute layout stores the same texts in attribute values.
    CXMLArchive attributes("R", EXMLLayout::Attributes);
    for (size_t i = 0; i < values.size(); ++i)
    {
        ASSERT_TRUE(attributes.WriteString(("k" + std::to_string(i)).c_str(), values[i].c_str()));
    }

    for (const CXMLArchive* source : {&archive, &attributes})
    {
        // The loading archive gets the layout of its source, since the layout decides whether a
        // key is looked for as an element or as an attribute. The root name "X" is replaced by
        // that of the loaded document.
        CXMLArchive fromStream("X", source->GetLayout());
        ASSERT_TRUE(LoadString(fromStream, StreamText(*source)));
        std::string path = TempPath("strings.xml");
        ASSERT_TRUE(source->SaveFile(path.c_str()));
        CXMLArchive fromFile("X", source->GetLayout());
        ASSERT_TRUE(fromFile.LoadFile(path.c_str()));
        std::remove(path.c_str());
        for (size_t i = 0; i < values.size(); ++i)
        {
            std::string key = "k" + std::to_string(i);
            EXPECT_EQ(values[i], ReadText(fromStream, key.c_str())) << "stream, value " << i;
            EXPECT_EQ(values[i], ReadText(fromFile, key.c_str())) << "file, value " << i;
        }
    }
}

// The declaration claims UTF-8, yet bytes that are not valid UTF-8 are taken as Windows Latin-1
// and converted, so that readers get UTF-8 in either case.
TEST(CXMLArchiveTest, Latin1DocumentsUnderUtf8DeclarationLoad)
{
    // Written elsewhere: Windows Latin-1 bytes, CR LF line ends.
    const std::string latin1 = kDeclaration + "\r\n<Preset>\r\n    <progName>Br\xFC"
                                              "cke \x80 \xB5s</progName>\r\n"
                                              "    <bypass>1</bypass>\r\n</Preset>\r\n";
    CXMLArchive archive("Other");
    ASSERT_TRUE(LoadString(archive, latin1));
    // 0xFC becomes the two bytes C3 BC and 0xB5 becomes C2 B5. 0x80 becomes E2 82 AC, the euro
    // sign, which is its meaning in the Windows code page and not in ISO Latin-1.
    EXPECT_EQ("Br\xC3\xBC"
              "cke \xE2\x82\xAC \xC2\xB5s",
              ReadText(archive, "progName"));
    bool bypass = false;
    EXPECT_TRUE(archive.ReadBool("bypass", bypass));
    EXPECT_TRUE(bypass);

    // Real UTF-8 is left alone, also after a byte-order mark.
    const std::string utf8 = "\xEF\xBB\xBF" + kDeclaration +
                             "\n<Preset><progName>Br\xC3\xBC"
                             "cke</progName></Preset>";
    ASSERT_TRUE(LoadString(archive, utf8));
    EXPECT_EQ("Br\xC3\xBC"
              "cke",
              ReadText(archive, "progName"));

    // The same bytes are loaded from a file to show that LoadFile converts them just as LoadText
    // does.
    std::string path = TempPath("latin1.preset");
    WriteFileBytes(path, latin1);
    ASSERT_TRUE(archive.LoadFile(path.c_str()));
    std::remove(path.c_str());
    EXPECT_EQ("Br\xC3\xBC"
              "cke \xE2\x82\xAC \xC2\xB5s",
              ReadText(archive, "progName"));
}

// The length passed with a text is what counts: one final zero byte is tolerated, and one in the
// middle is not.
TEST(CXMLArchiveTest, ChunksAreReadByTheirLength)
{
    const std::string text = "<R><a>1</a></R>";
    // Exactly the document's bytes, no terminator after them.
    std::vector<char> exact(text.begin(), text.end());
    // The vector holds just these 15 bytes, so a loader that searched for a terminator would read
    // past the end of its memory.
    CXMLArchive archive("R");
    EXPECT_TRUE(archive.LoadText(exact.data(), exact.size()));
    int32_t a = 0;
    EXPECT_TRUE(archive.ReadInt("a", a));
    EXPECT_EQ(1, a);

    // A terminator carried along with the chunk is accepted.
    EXPECT_TRUE(archive.LoadText(text.c_str(), text.size() + 1));
    // A length that cuts the document fails, whatever follows in memory.
    EXPECT_FALSE(archive.LoadText(text.c_str(), text.size() - 4));
    // A zero byte inside the document fails.
    std::string withZero = text;
    // Index 5 is the ">" that closes the tag "<a>", so the zero lies well inside the counted
    // length and cannot pass for a terminator.
    withZero[5] = '\0';
    EXPECT_FALSE(archive.LoadText(withZero.data(), withZero.size()));
    EXPECT_FALSE(archive.LoadText(nullptr, 0));
    EXPECT_FALSE(archive.LoadText(text.c_str(), 0));
}

// Checks the size limit at its exact edge: a document of kMaxDocumentBytes loads, and one byte
// more is refused.
TEST(CXMLArchiveTest, TextsLongerThanAFileMayBeAreRefusedUnread)
{
    const std::string head = "<R><a>1</a>";
    const std::string tail = "</R>";
    // The spaces fill whatever the 11 bytes of the head and the 4 bytes of the tail leave over, so
    // the total is exactly the limit.
    std::string atCap =
        head + std::string(CXMLArchive::kMaxDocumentBytes - head.size() - tail.size(), ' ') + tail;
    CXMLArchive archive("R");
    EXPECT_TRUE(CXMLArchive::FitsDocument(atCap.data(), atCap.size()));
    EXPECT_TRUE(archive.LoadText(atCap.data(), atCap.size()));
    // The terminator of a chunk does not count.
    EXPECT_TRUE(archive.LoadText(atCap.c_str(), atCap.size() + 1));
    EXPECT_TRUE(archive.HasKey("a"));

    // One extra space after the head makes the text one byte too long while it remains
    // well-formed, so size is the only reason for refusal.
    const std::string over = head + " " + atCap.substr(head.size());
    EXPECT_FALSE(CXMLArchive::FitsDocument(over.data(), over.size()));
    EXPECT_FALSE(archive.LoadText(over.data(), over.size()));
    // The key was there after the earlier loads. Its absence shows that a refused text also
    // discards the document held before.
    EXPECT_FALSE(archive.HasKey("a"));
}

// RetainKeys asks the given function about the keys directly under the root and drops what it
// refuses. Entries without a key, such as loose text, comments or typed elements without a name,
// go too.
TEST(CXMLArchiveTest, RetainKeysKeepsOnlyTheAcceptedEntries)
{
    const struct
    {
        EXMLLayout layout;
        const char* text;
        // Expected text after filtering. It has no declaration because the loaded text had none.
        // In the first row the "a" inside "c" survives, which shows that nested keys are not
        // filtered.
        const char* kept;
    } cases[] = {
        {EXMLLayout::ElementPerKey, "<R>t<a>1</a><!--c--><b>2</b><a>3</a><c><a>4</a></c></R>",
         "<R><a>1</a><c><a>4</a></c></R>"},
        {EXMLLayout::TypedElements,
         "<R><INTEGER name=\"a\">1</INTEGER><INTEGER>5</INTEGER><INTEGER name=\"b\">2</INTEGER></R>",
         "<R><INTEGER name=\"a\">1</INTEGER></R>"},
        {EXMLLayout::Attributes, "<R a=\"1\" b=\"2\"><b /><c /></R>", "<R a=\"1\"><c /></R>"},
    };
    for (const auto& c : cases)
    {
        CXMLArchive archive("R", c.layout);
        ASSERT_TRUE(LoadString(archive, c.text)) << c.text;
        // Every key is kept once, whatever the layout: a repeated key is asked again and refused.
        std::vector<std::string> asked;
        archive.RetainKeys(
            [&asked](const char* key)
            {
                const bool first = std::find(asked.begin(), asked.end(), key) == asked.end();
                asked.push_back(key);
                // Refuses "b" and any key seen before. In the first row the second "a" with the
                // value 3 is dropped; in the attribute row "b" disappears both as attribute and as
                // child element.
                return first && std::string(key) != "b";
            });
        EXPECT_EQ(c.kept, StreamText(archive)) << c.text;
    }
}

// After a failed load the archive has no root, so reads, writes, queries and removals all report
// failure and SaveText gives no text. NewDocument is what makes it usable again.
TEST(CXMLArchiveTest, FailedLoadLeavesNoElementUntilNewDocument)
{
    CXMLArchive archive("R");
    archive.WriteInt("a", 1);
    // The end tag of the root is missing. The document written before is lost all the same, as the
    // reads below show.
    EXPECT_FALSE(LoadString(archive, "<R><a>1</a>"));

    int32_t value = 5;
    EXPECT_FALSE(archive.ReadInt("a", value));
    EXPECT_EQ(5, value);
    EXPECT_FALSE(archive.WriteInt("a", 2));
    EXPECT_FALSE(archive.HasKey("a"));
    EXPECT_FALSE(archive.RemoveKey("a"));
    // Clear has no root to work on here; it must cope with that and must not create one, which the
    // failing SaveText confirms.
    archive.Clear();
    char* text = nullptr;
    EXPECT_FALSE(archive.SaveText(text));
    EXPECT_EQ(nullptr, text);
    EXPECT_FALSE(archive.LoadFile(TempPath("does-not-exist.xml").c_str()));
    // Without a root the name is an empty string and not a null pointer, so callers may compare it
    // directly.
    EXPECT_STREQ("", archive.GetRootName());

    archive.NewDocument("Fresh");
    EXPECT_STREQ("Fresh", archive.GetRootName());
    EXPECT_TRUE(archive.WriteInt("b", 2));
    EXPECT_EQ(kDeclaration + "<Fresh><b>2</b></Fresh>", StreamText(archive));
}

// The name given to the constructor is used only for a new document; loading does not demand that
// the root carries it, and afterwards GetRootName gives the loaded name.
TEST(CXMLArchiveTest, LoadingAcceptsAnyRoot)
{
    std::string path = TempPath("root.pref");
    WriteFileBytes(path, kDeclaration + "\n<Something>\n    <x>7</x>\n</Something>\n");
    CXMLArchive archive("GlobalSettings");
    ASSERT_TRUE(archive.LoadFile(path.c_str()));
    std::remove(path.c_str());
    EXPECT_STREQ("Something", archive.GetRootName());
    int32_t x = 0;
    EXPECT_TRUE(archive.ReadInt("x", x));
    EXPECT_EQ(7, x);
    // Saving keeps the loaded document, declaration included.
    EXPECT_EQ(kDeclaration + "<Something><x>7</x></Something>", StreamText(archive));
}

TEST(CXMLArchiveTest, KeysAreReplacedRemovedAndFoundExactly)
{
    CXMLArchive archive("R");
    archive.WriteInt("a", 1);
    archive.WriteInt("b", 2);
    // Writing an existing key removes the old entry and appends the new one. The order therefore
    // changes: "a" was first and now follows "b".
    archive.WriteInt("a", 3);
    EXPECT_EQ(kDeclaration + "<R><b>2</b><a>3</a></R>", StreamText(archive));

    EXPECT_TRUE(archive.HasKey("a"));
    EXPECT_FALSE(archive.HasKey("A"));
    EXPECT_EQ("<missing>", ReadText(archive, "A"));
    EXPECT_TRUE(archive.RemoveKey("a"));
    // Removing a key that is already gone still counts as success. Only an archive without a root
    // reports failure, as FailedLoadLeavesNoElementUntilNewDocument checks.
    EXPECT_TRUE(archive.RemoveKey("a"));
    EXPECT_FALSE(archive.HasKey("a"));

    archive.WriteString("empty", "");
    // An empty string is a value like others when read as text, but it holds no number, so ReadInt
    // fails and keeps the 9.
    EXPECT_EQ("", ReadText(archive, "empty"));
    int32_t value = 9;
    EXPECT_FALSE(archive.ReadInt("empty", value));
    EXPECT_EQ(9, value);

    archive.Clear();
    // Clear removes the entries but keeps the root and the declaration, so the archive can be
    // written to again straight away.
    EXPECT_EQ(kDeclaration + "<R />", StreamText(archive));
    EXPECT_FALSE(archive.WriteInt(nullptr, 1));
    EXPECT_FALSE(archive.ReadInt(nullptr, value));
}

TEST(CXMLArchiveTest, ObjectsReadThroughANodeOnTheirElement)
{
    CXMLArchive archive("R");
    CLambdaObject object;
    object.write = [](IOutputArchive& out) { return out.WriteString("s", "v") && out.WriteDouble("d", 0.5); };
    ASSERT_TRUE(archive.WriteObject("o", object));

    CXMLArchive loaded("R");
    ASSERT_TRUE(LoadString(loaded, StreamText(archive)));
    std::string s;
    double d = 0.0;
    CLambdaObject reader;
    // The reader receives an archive placed on the element "o", so it asks for "s" and "d" without
    // a path. Results leave the function through the captured variables.
    reader.read = [&](IInputArchive& in)
    {
        s = ReadText(in, "s");
        return in.ReadDouble("d", d);
    };
    EXPECT_TRUE(loaded.ReadObject("o", reader));
    EXPECT_EQ("v", s);
    EXPECT_EQ(0.5, d);
    EXPECT_FALSE(loaded.ReadObject("missing", reader));
    // The element exists, so this failure comes from the object's own reader, and ReadObject has
    // to pass it on just as WriteObject does.
    reader.read = [](IInputArchive&) { return false; };
    EXPECT_FALSE(loaded.ReadObject("o", reader));
}

// Binary data is stored as Base64 text. The checks cover padding, empty data, wrong arguments and
// malformed text.
TEST(CXMLArchiveTest, BinaryData)
{
    std::vector<unsigned char> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // All 256 byte values occur, zero among them, so treating the data as a C string would cut
        // it short. 256 is 85 groups of three and one byte over, which also tests padding with two
        // signs.
        bytes[i] = static_cast<unsigned char>(255 - i);
    }
    CXMLArchive archive("R");
    const unsigned char abc[] = {'a', 'b', 'c', 'd'};
    // Three bytes fill one group exactly and give "YWJj"; two bytes give "YWI=" with one padding
    // sign.
    archive.WriteData("abc", abc, 3);
    archive.WriteData("ab", abc, 2);
    // A null pointer is allowed when the length is 0. With a length of 3 it is refused, as is a
    // negative length, and neither attempt leaves an element "bad" behind.
    archive.WriteData("none", nullptr, 0);
    EXPECT_FALSE(archive.WriteData("bad", nullptr, 3));
    EXPECT_FALSE(archive.WriteData("bad", abc, -1));
    EXPECT_EQ(kDeclaration + "<R><abc>YWJj</abc><ab>YWI=</ab><none></none></R>", StreamText(archive));
    archive.WriteData("all", bytes.data(), static_cast<int32_t>(bytes.size()));

    CXMLArchive loaded("R");
    ASSERT_TRUE(LoadString(loaded, StreamText(archive)));
    unsigned char* data = nullptr;
    int32_t length = -1;
    ASSERT_TRUE(loaded.ReadData("all", data, length));
    EXPECT_EQ(bytes, std::vector<unsigned char>(data, data + length));
    // As with strings, ReadData allocates with new[] and the caller releases the memory.
    delete[] data;
    // Any pointer that is not null will do here. It is only compared, to show that reading empty
    // data succeeds and sets the pointer to null and the length to 0.
    data = reinterpret_cast<unsigned char*>(&length);
    EXPECT_TRUE(loaded.ReadData("none", data, length));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);
    EXPECT_FALSE(loaded.ReadData("missing", data, length));

    // Text of a wrong length or outside the alphabet fails and leaves the outputs alone.
    for (const char* text : {"YWJjZ", "YWI", "YW!j", "YQ==YWJj", "Y===", "\xC3\xA4YWJ"})
    {
        // "YWJjZ" and "YWI" are not multiples of four characters, "YW!j" has a foreign character,
        // and "YQ==YWJj" has padding before the end. "Y===" leaves a single character, whose six
        // bits cannot fill a byte.
        ASSERT_TRUE(LoadString(loaded, std::string("<R><d>") + text + "</d></R>"));
        data = nullptr;
        length = 77;
        EXPECT_FALSE(loaded.ReadData("d", data, length)) << text;
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(77, length);
    }
}

// In this layout the element name tells the type and the attribute "name" holds the key.
TEST(CXMLArchiveTest, TypedElementLayout)
{
    CXMLArchive archive("R", EXMLLayout::TypedElements);
    CLambdaObject object;
    object.write = [](IOutputArchive& out) { return out.WriteBool("b", true); };
    archive.WriteString("s", "x");
    archive.WriteInt("i", 5);
    archive.WriteDouble("d", 0.5);
    archive.WriteFloat("f", 2.0f);
    archive.WriteData("data", "ab", 2);
    archive.WriteObject("o", object);
    // The key "s" held a string. Writing an integer replaces it by key, whatever its type, so no
    // STRING element is left and the new one stands last.
    archive.WriteInt("s", 6);
    EXPECT_EQ(kDeclaration +
                  "<R><INTEGER name=\"i\">5</INTEGER><DOUBLE name=\"d\">0.5</DOUBLE>"
                  "<FLOAT name=\"f\">2</FLOAT><DATA name=\"data\">YWI=</DATA>"
                  "<OBJECT name=\"o\"><BOOL name=\"b\">1</BOOL></OBJECT><INTEGER name=\"s\">6</INTEGER></R>",
              StreamText(archive));

    // The element's type name plays no part in reading; elements without "name" are passed over.
    CXMLArchive loaded("R", EXMLLayout::TypedElements);
    ASSERT_TRUE(LoadString(loaded, "<R><i>1</i><STRING>2</STRING><INTEGER name=\"i\">5</INTEGER></R>"));
    double d = 0.0;
    EXPECT_TRUE(loaded.ReadDouble("i", d));
    EXPECT_EQ(5.0, d);
    EXPECT_TRUE(loaded.RemoveKey("i"));
    EXPECT_FALSE(loaded.HasKey("i"));
}

// In this layout plain values are attributes of the enclosing element, and only objects become
// child elements. That is why "b", although written after the object, still stands in the root's
// tag.
TEST(CXMLArchiveTest, AttributeLayout)
{
    CXMLArchive archive("R", EXMLLayout::Attributes);
    CLambdaObject object;
    object.write = [](IOutputArchive& out) { return out.WriteInt("i", 5); };
    // A value that contains double quotes is enclosed in single quotes, and its own quotes are
    // escaped as well.
    archive.WriteString("s", "say \"hi\"");
    archive.WriteInt("i", 5);
    archive.WriteObject("o", object);
    archive.WriteBool("b", false);
    EXPECT_EQ(kDeclaration + "<R s='say &quot;hi&quot;' i=\"5\" b=\"0\"><o i=\"5\" /></R>",
              StreamText(archive));
    EXPECT_EQ(kDeclaration + "\n<R s='say &quot;hi&quot;' i=\"5\" b=\"0\">\n    <o i=\"5\" />\n</R>\n",
              PrintedText(archive));

    // A key that exists only as a sub-object reads as an empty string, but not as a number.
    EXPECT_EQ("", ReadText(archive, "o"));
    int32_t value = 3;
    EXPECT_FALSE(archive.ReadInt("o", value));
    EXPECT_EQ(3, value);
    EXPECT_TRUE(archive.HasKey("o"));

    // Clear has to empty both places, the attributes and the child elements, as the two checks
    // after it show.
    archive.Clear();
    EXPECT_FALSE(archive.HasKey("s"));
    EXPECT_FALSE(archive.HasKey("o"));
    EXPECT_EQ(kDeclaration + "<R />", StreamText(archive));
}

// Depth is limited to 256 levels and must be measured before TinyXML sees the text, as its
// recursion would otherwise use up the stack. The measuring must agree with TinyXML on what opens
// and closes an element.
TEST(CXMLArchiveTest, NestingIsBoundedBeforeParsing)
{
    // Builds the prefix, then the opening text and the closing text, each repeated once per level.
    // With "<a>" and 256 levels the innermost element lies at depth 256.
    auto nested = [](const std::string& before, const std::string& open, const std::string& close, int levels)
    {
        std::string text = before;
        for (int i = 0; i < levels; ++i)
        {
            text += open;
        }
        for (int i = 0; i < levels; ++i)
        {
            text += close;
        }
        return text;
    };
    CXMLArchive archive("R");
    EXPECT_TRUE(LoadString(archive, nested(kDeclaration, "<a>", "</a>", 256)));
    EXPECT_FALSE(LoadString(archive, nested(kDeclaration, "<a>", "</a>", 257)));
    EXPECT_FALSE(LoadString(archive, nested(kDeclaration, "<a x='1' >", "</a>", 257)));

    // Hostile documents deep enough to overflow a recursive parser's stack.
    const int deep = 300000;
    EXPECT_FALSE(LoadString(archive, nested("", "<a>", "</a>", deep)));
    // The "/>" inside the quoted value does not end the element. A count that took it as an empty
    // element would see no depth at all.
    EXPECT_FALSE(LoadString(archive, nested("", "<a b=\"/>\">", "</a>", deep)));
    // The "<!--" stands inside the declaration and opens no comment. Taking it for one would hide
    // all the elements up to the "-->" at the end.
    EXPECT_FALSE(LoadString(archive, nested("<?xml version=\"><!--\" ?>", "<a>", "</a>", deep) + "-->"));
    // Comments and CDATA sections between the levels must be passed over, and the "<b>" within the
    // CDATA section is text, not an element.
    EXPECT_FALSE(LoadString(archive, nested("<R>", "<a><!-- x --><![CDATA[ <b> ]]>", "</a>", deep) + "</R>"));
    EXPECT_FALSE(LoadString(archive, nested("<!-- <a> --><1 x='>'", "<a>", "</a>", deep)));
    // TinyXML reads "&#x...x;" as one reference however much markup lies between.
    EXPECT_FALSE(LoadString(archive, nested("", "<a>&#x</a>x;", "</a>", deep)));
    // Here the reference swallows the quote and the "/>", so the element stays open although it
    // seems to end there.
    EXPECT_FALSE(LoadString(archive, nested("", "<a b='&#x'/>x;'>", "</a>", deep)));

    // After all that the archive still works.
    EXPECT_TRUE(LoadString(archive, "<R><v>1</v></R>"));
    int32_t v = 0;
    EXPECT_TRUE(archive.ReadInt("v", v));
    EXPECT_EQ(1, v);
}

// Text such as "nan" or "inf" could not be read back, as the number tests show, so writing refuses
// these values in double and float form.
TEST(CXMLArchiveTest, NonFiniteNumbersAreNeverWritten)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values)
    {
        CXMLArchive archive("R");
        // An earlier value is stored first, to show that a refused write does not remove it on the
        // way.
        archive.WriteDouble("d", 2.0);
        EXPECT_FALSE(archive.WriteDouble("d", value)) << value;
        EXPECT_FALSE(archive.WriteFloat("f", static_cast<float>(value))) << value;
        // The key keeps what it held; nothing unreadable enters the document.
        EXPECT_EQ(kDeclaration + "<R><d>2</d></R>", StreamText(archive)) << value;
    }
}

TEST(CXMLArchiveTest, UnreadableNumbersLeaveTheirTargetAndOthersStillRead)
{
    CXMLArchive archive("R");
    ASSERT_TRUE(LoadString(archive, "<R><a>nan</a><b>inf</b><c>-1.#INF</c><d>x</d><e>3.5</e></R>"));
    float a = 1.0f, b = 2.0f, e = 0.0f;
    double d = 4.0;
    EXPECT_FALSE(archive.ReadFloat("a", a));
    EXPECT_FALSE(archive.ReadFloat("b", b));
    EXPECT_FALSE(archive.ReadDouble("d", d));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(d, 4.0);
    // A stream stops at the first character that does not fit: "-1.#INF" is -1.
    float c = 0.0f;
    EXPECT_TRUE(archive.ReadFloat("c", c));
    EXPECT_EQ(c, -1.0f);
    // One unreadable number does not spoil the archive for later reads; the next key still gives
    // its value.
    EXPECT_TRUE(archive.ReadFloat("e", e));
    EXPECT_EQ(e, 3.5f);
}

// Decimal and hexadecimal references to the same character give the same bytes: &#8364; and
// &#x20AC; both become E2 82 AC. References mixed with raw UTF-8 in one text, and one beyond the
// 16-bit range, decode as well.
TEST(CXMLArchiveTest, CharacterReferencesDecodeToUTF8)
{
    CXMLArchive archive("R");
    ASSERT_TRUE(LoadString(archive, kDeclaration + "<R><euro>&#x20AC; &#8364;</euro><mixed>\xC3\xBC&#x4E2D;"
                                                   "&#x1F600;</mixed><attr a=\"&#x3A9;\"/>"
                                                   "<low>&#xE9;&#65;</low><bad>&#xD800;</bad>"
                                                   "<cdata><![CDATA[&#x20AC;]]></cdata></R>"));
    // The document also holds a reference to D800, a surrogate that stands for no character. It
    // must not make the load fail, which is all that is checked about it.
    EXPECT_EQ("\xE2\x82\xAC \xE2\x82\xAC", ReadText(archive, "euro"));
    EXPECT_EQ("\xC3\xBC\xE4\xB8\xAD\xF0\x9F\x98\x80", ReadText(archive, "mixed"));
    // Up to U+00FF a reference stands for a Latin-1 byte, as older documents use it.
    EXPECT_EQ("\xC3\xA9"
              "A",
              ReadText(archive, "low"));
    // Within a CDATA section a reference is plain text and stays as written.
    EXPECT_EQ("&#x20AC;", ReadText(archive, "cdata"));
    // What was read is written back as UTF-8 and reads back the same.
    CXMLArchive copy("R");
    copy.WriteString("euro", ReadText(archive, "euro").c_str());
    ASSERT_TRUE(LoadString(archive, StreamText(copy)));
    EXPECT_EQ("\xE2\x82\xAC \xE2\x82\xAC", ReadText(archive, "euro"));
}

// A path is read only if it leads to a regular file within the size limit. Anything else must fail
// promptly, without blocking or reading without end.
TEST(CXMLArchiveTest, OnlyRegularFilesOfAtMost16MiBAreRead)
{
    const std::string folder = TempPath("special");
    // An interrupted earlier run could have left a folder of the same name, which would make
    // mkfifo or the symlink calls fail.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo.preset";
    // Opening a FIFO for reading waits until somebody writes, so a loader that simply opened it
    // would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder + "/zero.preset";
    // The link leads to a device that delivers bytes without end, so the kind of file must be
    // judged by the link's target.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string big = folder + "/big.preset";
    {
        // The block closes the stream, so all bytes are on disk before the file is loaded.
        std::ofstream out(big, std::ios::binary);
        out << "<R><a>1</a>";
        // 16 MiB of spaces plus the 15 bytes of markup exceed the limit, though the document is
        // well-formed.
        out << std::string(16 * 1024 * 1024, ' ');
        out << "</R>";
    }
    const std::string fine = folder + "/fine.preset";
    WriteFileBytes(fine, "<R><a>1</a></R>");
    const std::string link = folder + "/link.preset";
    std::filesystem::create_symlink(fine, link);

    CXMLArchive archive("R");
    for (const std::string& path : {fifo, zero, folder, big, folder + "/missing.preset"})
    {
        EXPECT_FALSE(archive.LoadFile(path.c_str())) << path;
        EXPECT_FALSE(archive.HasKey("a")) << path;
    }
    EXPECT_TRUE(archive.LoadFile(fine.c_str()));
    // A link to a regular file is followed, so links as such are not what is refused.
    EXPECT_TRUE(archive.LoadFile(link.c_str()));
    EXPECT_TRUE(archive.HasKey("a"));
    std::filesystem::remove_all(folder);
}

TEST(CXMLArchiveTest, DocumentsOfTooManyNodesAreRefusedBeforeParsing)
{
    // Megabytes of tiny elements would cost TinyXML hundreds of bytes each; documents of this system hold a
    // few ten thousand nodes.
    auto elements = [](int count)
    {
        std::string text = "<R><v>1</v>";
        for (int i = 0; i < count; ++i)
        {
            text += "<a/>";
        }
        return text + "</R>";
    };
    CXMLArchive archive("R");
    // 100000 elements are accepted and 300000 refused; the tests leave open where between them the
    // limit lies.
    EXPECT_TRUE(LoadString(archive, elements(100000)));
    EXPECT_FALSE(LoadString(archive, elements(300000)));
    // The previous load succeeded and held "v", so its absence shows that the refusal dropped that
    // document too.
    EXPECT_FALSE(archive.HasKey("v"));
    std::string texts = "<R>";
    for (int i = 0; i < 150000; ++i)
    {
        texts += "<b>x</b>";
    }
    // 150000 elements with one text each make 300000 nodes, so texts have to be counted as well as
    // elements.
    EXPECT_FALSE(LoadString(archive, texts + "</R>"));
}

// A save either replaces a regular file as a whole or leaves everything as it was, and reports
// which of these happened and why.
TEST(CXMLArchiveTest, SavingReplacesOnlyRegularFilesAndWholly)
{
    const std::string folder = TempPath("saving");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/sub");
    const std::string fifo = folder + "/fifo.pref";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = folder + "/device.pref";
    std::filesystem::create_symlink("/dev/null", device);
    const std::string old = folder + "/old.pref";
    WriteFileBytes(old, "old bytes");
    // The mode is set explicitly because the one given at creation depends on the process's umask.
    // It is compared after the save, since a replacement file must take over the permissions of
    // the old one.
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    const std::string link = folder + "/link.pref";
    std::filesystem::create_symlink(old, link);
    const std::string dangling = folder + "/dangling.pref";
    std::filesystem::create_symlink(folder + "/nowhere/target.pref", dangling);

    CXMLArchive archive("R");
    ASSERT_TRUE(archive.WriteInt("v", 7));
    const std::string printed = kDeclaration + "\n<R>\n    <v>7</v>\n</R>\n";
    const struct
    {
        std::string path;
        EFileWrite outcome;
        // The system's error number is expected only with the outcome Failed; the other rows leave
        // it at 0.
        int error = 0;
    } cases[] = {
        // Nothing is opened where something else than a regular file is: a FIFO would block the save.
        {fifo, EFileWrite::NotARegularFile},
        {device, EFileWrite::NotARegularFile},
        {folder + "/sub", EFileWrite::NotARegularFile},
        // A link to nothing stays as it was: no file is made where it points, and the link is not replaced.
        {dangling, EFileWrite::NotARegularFile},
        {folder + "/missing/new.pref", EFileWrite::Failed, ENOENT},
        {old + "/under-a-file.pref", EFileWrite::Failed, ENOTDIR},
        {folder + "/new.pref", EFileWrite::Written},
        {old, EFileWrite::Written},
    };
    for (const auto& c : cases)
    {
        SFileWriteResult outcome;
        // The returned bool and the detailed outcome must agree: true goes with Written and with
        // nothing else.
        EXPECT_EQ(c.outcome == EFileWrite::Written, archive.SaveFile(c.path.c_str(), &outcome)) << c.path;
        EXPECT_EQ(c.outcome, outcome.outcome) << c.path;
        EXPECT_EQ(c.error, outcome.error) << c.path;
    }
    EXPECT_EQ(printed, FileBytes(folder + "/new.pref"));
    EXPECT_EQ(printed, FileBytes(old));
    struct stat status = {};
    ASSERT_EQ(stat(old.c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also contains.
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    // Through a link the link's target is replaced and the link stays.
    ASSERT_TRUE(archive.WriteInt("v", 8));
    EXPECT_TRUE(archive.SaveFile(link.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The value 8 was written after the earlier save stored 7, so finding it in the target proves
    // that this save went through the link.
    EXPECT_NE(FileBytes(old).find("<v>8</v>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // No temporary file is left behind, whatever happened.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    // The order in which a directory is listed is not defined, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.pref", "device.pref", "fifo.pref", "link.pref",
                                               "new.pref", "old.pref", "sub"}));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere"));
    std::filesystem::remove_all(folder);
}

// A file system that takes no more bytes (here the process's file size limit, which fails a write half-way as
// a full disk does): the old file stays whole, no temporary file is left, and the system's reason is told.
TEST(CXMLArchiveTest, ASaveThatRunsOutOfRoomLeavesTheOldFileAndSaysWhy)
{
    const std::string folder = TempPath("full");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string old = folder + "/old.pref";
    WriteFileBytes(old, "old bytes");
    CXMLArchive archive("R");
    // The value alone is 4096 bytes, four times the file size limit set below, so the save cannot
    // fit.
    ASSERT_TRUE(archive.WriteString("v", std::string(4096, 'x').c_str()));

    SFileWriteResult outcome;
    {
        struct sigaction ignore = {};
        // By default SIGXFSZ ends the process. When it is ignored, the write that exceeds the
        // limit fails with EFBIG instead, and the save can report it.
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous = {};
        ASSERT_EQ(0, sigaction(SIGXFSZ, &ignore, &previous));
        rlimit limit = {};
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
        // Only the soft limit is lowered, to 1024 bytes. The hard limit stays, because a process
        // without privileges could not raise it again.
        const rlimit full{1024, limit.rlim_max};
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &full));
        EXPECT_FALSE(archive.SaveFile(old.c_str(), &outcome));
        // The limit is lifted before the signal's old handling returns; in the other order a write
        // in between could still end the process.
        setrlimit(RLIMIT_FSIZE, &limit);
        sigaction(SIGXFSZ, &previous, nullptr);
    }
    EXPECT_EQ(EFileWrite::Failed, outcome.outcome);
    EXPECT_EQ(EFBIG, outcome.error);
    EXPECT_EQ("'" + old + "' could not be written: File too large.",
              DescribeFileWriteFailure(outcome, old.c_str()));
    // The old content is intact, so the new bytes cannot have been written over the file in place.
    EXPECT_EQ("old bytes", FileBytes(old));
    // Exactly one entry, the old file, may be in the folder; a second one would be a temporary
    // file left behind.
    EXPECT_EQ(
        1, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    std::filesystem::remove_all(folder);
}
