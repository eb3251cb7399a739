/*
 * Tests the conversion of outside text to UTF-8 and cuts to a byte limit.
 */
#include "core/UTF8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(UTF8TextTest, ExternalTextBecomesUTF8AndCutsKeepWholeCharacters)
{
    EXPECT_EQ("", UTF8Text::FromExternal(nullptr));
    EXPECT_EQ("Caf\xC3\xA9", UTF8Text::FromExternal("Caf\xC3\xA9"));
    // This input is not valid UTF-8, so it is read as Windows-1252: E9 becomes é and 80 becomes €.
    EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC", UTF8Text::FromExternal("Caf\xE9 \x80"));

    struct Case
    {
        std::string text;
        size_t limit;
        std::string expected;
    };
    // Limits count bytes: "a€" takes 1 + 3, so 3 keeps only "a" and 4 keeps both.
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80x", 3, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, UTF8Text::Truncate(c.text, c.limit)) << c.text << " " << c.limit;
}
