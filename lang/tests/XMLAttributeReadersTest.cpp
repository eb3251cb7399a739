/*
 * Pins down how attribute text becomes a comparison, a number, a color or a keyword's code, and
 * what the caller gets when the attribute is absent or unreadable. Tables of text and expected
 * result are run through one-attribute lists built by One, and a null list stands for an element
 * without attributes. One test first switches the whole process to a locale with a decimal comma,
 * to show that numbers are still read with a point, and puts the old locale back when it ends.
 */
#include "lang/XMLAttributeReaders.h"

#include "lang/CXMLAttributeList.h"
#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
CXMLAttributeList One(const char* name, const char* value)
{
    CXMLAttributeList list;
    list.SetAttribute(name, value);
    return list;
}

/**
 * Switches the process to a locale whose decimal separator is a comma: an
 * installed one, or else one compiled into a private folder with localedef.
 * Restores the previous locale when it ends.
 */
class CCommaLocale
{
public:
    // Called with null, setlocale only reports the current locale. The name is copied into a
    // string because later setlocale calls may overwrite the buffer it points to.
    CCommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        {
            // A failed setlocale returns null and changes nothing, so the names can be tried in
            // turn.
            if (std::setlocale(LC_ALL, name) != nullptr)
            {
                return;
            }
        }
        // The output takes the locale's own name, since setlocale looks for that name inside the
        // LOCPATH folder.
        const std::string compiled = m_folder.File("de_DE.UTF-8");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + compiled + "' >/dev/null 2>&1";
        // system returns -1 when no child process could be started. A nonzero exit status of
        // localedef is let through, as it may write the locale and still exit with warnings;
        // IsActive tells whether it worked.
        if (std::system(command.c_str()) >= 0)
        {
            const char* old = std::getenv("LOCPATH");
            // Copied before setenv runs, which may invalidate the pointer from getenv.
            m_savedLocPath = old != nullptr ? old : "";
            m_hadLocPath = old != nullptr;
            setenv("LOCPATH", m_folder.Path().c_str(), 1);
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
    }
    ~CCommaLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        if (m_hadLocPath)
        {
            setenv("LOCPATH", m_savedLocPath.c_str(), 1);
        }
        else
        {
            unsetenv("LOCPATH");
        }
    }
    // Asks the C library which separator is in force, so a failed step in the constructor shows
    // here.
    bool IsActive() const { return *std::localeconv()->decimal_point == ','; }

private:
    std::string m_previous;
    // Members are destroyed after the destructor's body, so the compiled files last until the
    // previous locale is restored.
    CTempFolder m_folder;
    std::string m_savedLocPath;
    bool m_hadLocPath = false;
};
} // namespace

TEST(XMLAttributeReadersTest, AttributeEquals)
{
    const CXMLAttributeList list = One("mode", "on");
    EXPECT_TRUE(AttributeEquals(&list, "mode", "on"));
    // The match is exact: case counts, and a mere prefix such as "o" fails.
    EXPECT_FALSE(AttributeEquals(&list, "mode", "On"));
    EXPECT_FALSE(AttributeEquals(&list, "mode", "o"));
    EXPECT_FALSE(AttributeEquals(&list, "other", "on"));
    EXPECT_FALSE(AttributeEquals(nullptr, "mode", "on"));
}

TEST(XMLAttributeReadersTest, GetFloatAttribute)
{
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number: "12abc" gives 12 and "1,5" gives 1. Hexadecimal is understood here, so "0x10" is 16,
    // while the integer reader gives 0.
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {
        {"1.5", 1.5f},
        {"  -2.25", -2.25f},
        {"12abc", 12.0f},
        {"1e3", 1000.0f},
        {"", 7.0f},
        {"abc", 7.0f},
        {".5", 0.5f},
        {"nan", 7.0f},
        {"1,5", 1.0f},
        {"0x10", 16.0f},
        // Not finite, or not finite once narrowed to a float: the default, as for unreadable text.
        {"inf", 7.0f},
        {"-infinity", 7.0f},
        {"-1e39", 7.0f},
        {"1e400", 7.0f},
        {"3e38", 3e38f},
    };
    // -1e39 fits a double but exceeds the largest float, about 3.4e38; 3e38 still fits. 1e400 is
    // too large even for a double.
    for (const auto& c : cases)
    {
        const CXMLAttributeList list = One("v", c.text);
        EXPECT_EQ(c.expected, GetFloatAttribute(&list, "v", 7.0f)) << c.text;
    }
    const CXMLAttributeList list = One("v", "1");
    EXPECT_EQ(7.0f, GetFloatAttribute(&list, "w", 7.0f));
    EXPECT_EQ(7.0f, GetFloatAttribute(nullptr, "v", 7.0f));

    // What the reader found, for callers that report it; the value is left alone unless a number was read.
    const struct
    {
        const char* text;
        EAttributeNumber expected;
    } kinds[] = {{"2", EAttributeNumber::Read},
                 {"x", EAttributeNumber::Unreadable},
                 {"-1e39", EAttributeNumber::NotFinite},
                 {"nan", EAttributeNumber::NotFinite}};
    for (const auto& c : kinds)
    {
        const CXMLAttributeList one = One("v", c.text);
        float value = 7.0f;
        EXPECT_EQ(c.expected, ReadFloatAttribute(&one, "v", value)) << c.text;
        EXPECT_EQ(c.expected == EAttributeNumber::Read ? 2.0f : 7.0f, value) << c.text;
    }
    float value = 7.0f;
    // Absent is kept apart from Unreadable: the list holds only "v", so "w" has no text at all.
    EXPECT_EQ(EAttributeNumber::Absent, ReadFloatAttribute(&list, "w", value));
}

TEST(XMLAttributeReadersTest, ReadIntegerAttribute)
{
    // Digits are read in base ten up to the first other character, so "1.9" is cut to 1 and "0x10"
    // stops at the x. A number too large for 32 bits is clamped to the nearest limit and still
    // counts as read.
    const struct
    {
        const char* text;
        bool read;
        int32_t expected;
    } cases[] = {{"12", true, 12},
                 {" -3", true, -3},
                 {"250ms", true, 250},
                 {"+7", true, 7},
                 {"1.9", true, 1},
                 {"", false, 99},
                 {"abc", false, 99},
                 {"0x10", true, 0},
                 {"99999999999", true, INT32_MAX},
                 {"-99999999999", true, INT32_MIN}};
    for (const auto& c : cases)
    {
        const CXMLAttributeList list = One("v", c.text);
        int32_t value = 99;
        EXPECT_EQ(c.read, ReadIntegerAttribute(&list, "v", value)) << c.text;
        EXPECT_EQ(c.expected, value) << c.text;
    }
    int32_t value = 99;
    EXPECT_FALSE(ReadIntegerAttribute(nullptr, "v", value));
    EXPECT_EQ(99, value);
}

TEST(XMLAttributeReadersTest, NumbersAreReadInTheCLocaleWhateverTheProcessLocale)
{
    CCommaLocale locale;
    // Without a decimal comma in force the checks below would pass and prove nothing, so the test
    // stops here.
    ASSERT_TRUE(locale.IsActive()) << "no locale with a decimal comma could be installed";
    const CXMLAttributeList point = One("v", "1.5");
    const CXMLAttributeList comma = One("v", "2,5");
    // A plain strtod would follow the locale and give 1 and 2.5 for these two texts.
    EXPECT_EQ(1.5f, GetFloatAttribute(&point, "v", 0.0f));
    EXPECT_EQ(2.0f, GetFloatAttribute(&comma, "v", 0.0f));

    CTempFolder folder;
    // The single byte B5, declared as ISO-8859-1, must come out as the two UTF-8 bytes C2 B5. The
    // letter s is no hex digit, so the escape ends before it.
    folder.Write("root.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R v=\"0.25\" u=\"\xB5s\"/>");
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    // The constructor registers the handlers, so the builder has to exist before ParseFile runs.
    CRecordingBuilder builder(parser, {"R"});
    EXPECT_TRUE(parser.ParseFile(folder.File("root.xml").c_str()));
    EXPECT_EQ((std::vector<std::string>{"R v=0.25 u=\xC2\xB5s", "/R"}), builder.events);
}

TEST(XMLAttributeReadersTest, GetColorAttribute)
{
    const CRGBColor fallback{1, 2, 3};
    // The hex digits after '#' form one number whose lowest 24 bits are red, green and blue.
    // "#12G" stops at the G with 0x12, or 18, which lands in blue; "#0000000102" gives 0, 1, 2.
    // Without a '#', or without a digit after it, the fallback is returned.
    const struct
    {
        const char* text;
        CRGBColor expected;
    } cases[] = {
        {"#FF8000", {255, 128, 0}},
        {"#FF0000", {255, 0, 0}},
        {"#12G", {0, 0, 18}},
        {"FF0000", fallback},
        {"#", fallback},
        {"#xyz", fallback},
        {"color #00ff7f", {0, 255, 127}},
        {"#FFFFFFFFFF", {255, 255, 255}},
        {"#0000000102", {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        const CXMLAttributeList list = One("c", c.text);
        const CRGBColor color = GetColorAttribute(&list, "c", fallback);
        EXPECT_EQ(c.expected.red, color.red) << c.text;
        EXPECT_EQ(c.expected.green, color.green) << c.text;
        EXPECT_EQ(c.expected.blue, color.blue) << c.text;
    }
    const CRGBColor absent = GetColorAttribute(nullptr, "c", fallback);
    EXPECT_EQ(3, absent.blue);
}

TEST(XMLAttributeReadersTest, KeywordReaders)
{
    // Keywords match exactly, case included. "Exp" and "log4" therefore get 6, the code of
    // "linear", as do an empty value and a null list, so a caller cannot tell them apart.
    const struct
    {
        const char* text;
        int32_t curve;
    } curves[] = {{"log3", 0}, {"log2", 1},   {"log1", 2},  {"square_root", 4}, {"log", 5},
                  {"exp", 7},  {"square", 8}, {"exp1", 10}, {"exp2", 11},       {"exp3", 12},
                  {"Exp", 6},  {"linear", 6}, {"", 6},      {"log4", 6}};
    for (const auto& c : curves)
    {
        const CXMLAttributeList list = One("response", c.text);
        EXPECT_EQ(c.curve, ParseResponseFunctionName(&list, "response")) << c.text;
    }
    EXPECT_EQ(6, ParseResponseFunctionName(nullptr, "response"));

    // Code 2 likewise serves both "real" and whatever is not recognized.
    const struct
    {
        const char* text;
        int32_t type;
    } types[] = {{"boolean", 0}, {"integer", 1}, {"real", 2}, {"Boolean", 2}, {"", 2}};
    for (const auto& c : types)
    {
        const CXMLAttributeList list = One("type", c.text);
        EXPECT_EQ(c.type, ParseParamType(&list, "type")) << c.text;
    }
    EXPECT_EQ(2, ParseParamType(nullptr, "type"));
}
