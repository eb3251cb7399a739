/*
 * Pins down the behaviour of a growable byte string and of the free helpers FindCharFrom and
 * ParseDouble. The tests build their own objects, drive them through public calls and read back
 * results such as text, length, size and capacity. Size counts the terminator and length does not,
 * so "abc" has length 3 and size 4, while an emptied string can have size 0 and no buffer. Several
 * tests pass a string its own text or itself, since the source must survive the buffer being grown
 * or overwritten. The locale test changes process-wide state and restores it at its end.
 */
#include "core/CTextString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

TEST(CTextStringTest, DefaultAndNullAreEmptyWithoutBuffer)
{
    CTextString empty;
    EXPECT_STREQ("", empty.GetText());
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_EQ(0, empty.GetSize());
    EXPECT_EQ(0, empty.GetCapacity());

    CTextString text("abc");
    text.Assign(nullptr);
    EXPECT_STREQ("", text.GetText());
    EXPECT_EQ(0, text.GetSize());
    EXPECT_EQ(0, text.GetCapacity());
    EXPECT_EQ(nullptr, text.GetBuffer());
}

TEST(CTextStringTest, GrowingOneCharacterAtATime)
{
    CTextString text;
    std::vector<int32_t> capacities;
    // 47 characters plus the terminator make size 48, which exactly fills the last expected
    // capacity. One more append would add another step to the list.
    for (int i = 0; i < 47; ++i)
    {
        text.Append("x");
        // The empty() test must come first, because back() on an empty vector is undefined.
        if (capacities.empty() || capacities.back() != text.GetCapacity())
        {
            capacities.push_back(text.GetCapacity());
        }
    }
    EXPECT_EQ((std::vector<int32_t>{4, 8, 12, 20, 32, 48}), capacities);
    EXPECT_EQ(47, text.GetLength());
}

TEST(CTextStringTest, ComputeCapacityTable)
{
    struct Case
    {
        int32_t requested, capacity, expected;
    };
    // The expected values fit growth to one and a half times the old capacity, or to the request
    // if larger, rounded up to a multiple of 4. 13 from 12 gives 18, hence 20; 101 from 12 exceeds
    // 18 and rounds to 104. A smaller request keeps the capacity until it drops below two thirds:
    // 8 from 12 stays at 12, 7 from 12 gives 8.
    const Case cases[] = {
        {0, 0, 0},      {1, 0, 4},   {5, 4, 8},  {9, 8, 12}, {13, 12, 20}, {100, 12, 100},
        {101, 12, 104}, {8, 12, 12}, {7, 12, 8}, {0, 12, 0}, {12, 12, 12},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CTextString::ComputeCapacity(c.requested, c.capacity))
            << c.requested << " from " << c.capacity;
    }
}

TEST(CTextStringTest, ShrinkOnlyWhenExactAndBelowTwoThirds)
{
    CTextString text("0123456789a"); // size 12, capacity 12
    ASSERT_EQ(12, text.GetCapacity());
    text.Resize(8, false);
    EXPECT_EQ(12, text.GetCapacity());
    text.Resize(12, false);
    text.Resize(7, false);
    EXPECT_EQ(12, text.GetCapacity());
    EXPECT_EQ(7, text.GetSize());
    // The size is already 7, so only the exact flag differs from the call before. 7 is below two
    // thirds of 12, so the capacity falls to 8. The bytes are then compared with memcmp because
    // the cut to 7 left no terminator within the size.
    text.Resize(7, true);
    EXPECT_EQ(8, text.GetCapacity());
    // The first bytes survive the reallocation.
    EXPECT_EQ(0, std::memcmp(text.GetBuffer(), "0123456", 7));
}

TEST(CTextStringTest, SizeOneReadsEmptyWhateverTheBuffer)
{
    CTextString text("abc");
    // Size 1 has room for the terminator alone, so GetText has to go by the size and not by what
    // the first byte holds.
    text.Resize(1, false);
    EXPECT_STREQ("", text.GetText());
    EXPECT_EQ(0, text.GetLength());
}

TEST(CTextStringTest, LeftAndMid)
{
    CTextString abc("abc"), abcd("abcd"), out("junk");
    abc.Left(100, out);
    EXPECT_STREQ("abc", out.GetText());
    EXPECT_EQ(3, out.GetLength());
    // An empty result has size 0, not a lone terminator of size 1.
    abc.Left(0, out);
    EXPECT_STREQ("", out.GetText());
    EXPECT_EQ(0, out.GetSize());
    abc.Left(2, out);
    EXPECT_STREQ("ab", out.GetText());

    // The second argument of Mid is the index of the last character, inclusive, and not a count:
    // (1, 2) on "abcd" gives "bc". A last index past the end is clamped, and a last index before
    // the first, as in (2, 1), gives an empty string.
    abcd.Mid(1, 100, out);
    EXPECT_STREQ("bcd", out.GetText());
    EXPECT_EQ(3, out.GetLength());
    abcd.Mid(4, 5, out);
    EXPECT_STREQ("", out.GetText());
    abcd.Mid(2, 1, out);
    EXPECT_STREQ("", out.GetText());
    abcd.Mid(1, 2, out);
    EXPECT_STREQ("bc", out.GetText());

    // Into itself.
    abcd.Mid(1, 2, abcd);
    EXPECT_STREQ("bc", abcd.GetText());
    abc.Left(1, abc);
    EXPECT_STREQ("a", abc.GetText());
}

TEST(CTextStringTest, Insert)
{
    CTextString text("abc");
    // Position 3 is the length of "abc" and is refused just like -1, so Insert cannot be used to
    // append here.
    text.Insert("x", 3);
    EXPECT_STREQ("abc", text.GetText());
    text.Insert("x", -1);
    EXPECT_STREQ("abc", text.GetText());
    text.Insert("x", 0);
    EXPECT_STREQ("xabc", text.GetText());
    text.Insert("yz", 2);
    EXPECT_STREQ("xayzbc", text.GetText());
    // The inserted text lives in the buffer that is being enlarged and shifted. The result must be
    // "x", the whole old text "xayzbc", then the old tail "ayzbc".
    text.Insert(text.GetText(), 1);
    EXPECT_STREQ("xxayzbcayzbc", text.GetText());
}

TEST(CTextStringTest, FindCountReplace)
{
    CTextString abc("abc");
    EXPECT_EQ(-1, abc.Find("b", 3));
    EXPECT_EQ(2, abc.Find("c", 0));
    // An empty needle matches at the start index, but not in a string that is itself empty.
    EXPECT_EQ(1, abc.Find("", 1));
    EXPECT_EQ(-1, CTextString().Find("", 0));

    CTextString aaaa("aaaa");
    // Matches do not overlap: "aa" is counted at 0 and 2, not at 1. ReplaceAll finds the same two.
    EXPECT_EQ(2, aaaa.Count("aa"));
    EXPECT_EQ(0, aaaa.Count(""));
    EXPECT_EQ(0, aaaa.Count(nullptr));
    EXPECT_EQ(2, aaaa.ReplaceAll("aa", "b"));
    EXPECT_STREQ("bb", aaaa.GetText());

    CTextString aaa("aaa");
    EXPECT_EQ(3, aaa.ReplaceAll("a", ""));
    EXPECT_STREQ("", aaa.GetText());
    EXPECT_EQ(0, aaa.GetSize());

    CTextString path("a/b/c");
    // Two one-byte separators become two bytes each, so length 5 grows to 7 and size to 8.
    EXPECT_EQ(2, path.ReplaceAll("/", "::"));
    EXPECT_STREQ("a::b::c", path.GetText());
    EXPECT_EQ(8, path.GetSize());
    EXPECT_EQ(0, path.ReplaceAll("?", "x"));
    EXPECT_STREQ("a::b::c", path.GetText());
}

TEST(CTextStringTest, AppendForms)
{
    CTextString text;
    text.Append("");
    EXPECT_EQ(0, text.GetSize());
    text.Append("ab");
    text.Append(CTextString("cd"));
    text.Append(CTextString());
    EXPECT_STREQ("abcd", text.GetText());
    const char bytes[] = {'x', 0, 'y'};
    // With an explicit length the zero byte is data. The length becomes 4 + 3 = 7, which strlen
    // would report as 5, and the memcmp over 8 bytes covers the terminator too.
    text.Append(bytes, 3, false);
    EXPECT_EQ(7, text.GetLength());
    EXPECT_EQ(0, std::memcmp(text.GetText(), "abcdx\0y", 8));
    CTextString self("12");
    self.Append(self);
    self.Append(self.GetText());
    EXPECT_STREQ("12121212", self.GetText());
}

TEST(CTextStringTest, AssignFromOwnBufferAndCopies)
{
    CTextString text("hello world");
    // The source starts 6 bytes into the destination's own buffer, so it must not be freed or
    // overwritten before it has been copied.
    text.Assign(text.GetTextFrom(6));
    EXPECT_STREQ("world", text.GetText());
    CTextString copy(text);
    copy.Append("!");
    EXPECT_STREQ("world", text.GetText());
    CTextString moved(std::move(copy));
    EXPECT_STREQ("world!", moved.GetText());
    text = moved;
    EXPECT_STREQ("world!", text.GetText());
}

TEST(CTextStringTest, GetTextFromRange)
{
    CTextString abc("abc");
    EXPECT_STREQ("bc", abc.GetTextFrom(1));
    // The index equal to the length is valid and points at the terminator. Anything beyond it, or
    // negative, gives null, which callers must test for.
    EXPECT_STREQ("", abc.GetTextFrom(3));
    EXPECT_EQ(nullptr, abc.GetTextFrom(4));
    EXPECT_EQ(nullptr, abc.GetTextFrom(-1));
}

TEST(CTextStringTest, FormatKeepsLargerCapacity)
{
    CTextString text;
    text.Resize(64, true);
    // Dropping the size to 0 without the exact flag keeps the 64 bytes, and Format then reuses
    // them instead of shrinking to fit.
    text.Resize(0, false);
    text.Format("input%d", 12);
    EXPECT_STREQ("input12", text.GetText());
    EXPECT_EQ(64, text.GetCapacity());
    // One argument is the string's own text, so the output has to be complete before the old
    // buffer is overwritten.
    text.Format("%s-%s", text.GetText(), "x");
    EXPECT_STREQ("input12-x", text.GetText());
    std::string longText(300, 'z');
    text.Format("%s", longText.c_str());
    EXPECT_EQ(300, text.GetLength());
}

TEST(CTextStringTest, AdoptTakesOwnership)
{
    CTextString text("old");
    // Five letters plus the terminator need 6 bytes. The buffer is not deleted here because Adopt
    // hands it to the string, which works out size 6 from the text, as no length is passed.
    char* buffer = new char[6];
    std::strcpy(buffer, "fresh");
    text.Adopt(buffer);
    EXPECT_STREQ("fresh", text.GetText());
    EXPECT_EQ(6, text.GetSize());
    EXPECT_EQ(6, text.GetCapacity());
    text.Adopt(nullptr);
    EXPECT_EQ(0, text.GetSize());
    EXPECT_STREQ("", text.GetText());
}

TEST(CTextStringTest, CompareIsByteWiseAndCaseSensitive)
{
    EXPECT_FALSE(CTextString("Gain").Equals("gain"));
    EXPECT_TRUE(CTextString("Gain").Equals(CTextString("Gain")));
    EXPECT_FALSE(CTextString("x").Equals(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(CTextString().Equals(""));
    EXPECT_TRUE(CTextString("B").Less(CTextString("a")));
    // This holds only when bytes compare as unsigned: 0x7A is below 0xC3, but as a signed char
    // 0xC3 would be -61 and sort first.
    EXPECT_TRUE(CTextString("z").Less(CTextString("\xC3\xA9")));
    EXPECT_FALSE(CTextString("a").Less(CTextString("a")));
    EXPECT_TRUE(CTextString("").Less(CTextString("a")));
}

TEST(CTextStringTest, ToLowerTouchesAsciiOnly)
{
    // '@' and '[' are the direct neighbours of 'A' and 'Z', so they catch a range that is one too
    // wide. The two bytes between them are a UTF-8 capital letter that must stay as it is.
    CTextString text("AbZ-\xC3\x89[@");
    text.ToLower();
    EXPECT_STREQ("abz-\xC3\x89[@", text.GetText());
}

TEST(CTextStringTest, HashTable)
{
    // The hash is this start value plus the sampled characters, in unsigned arithmetic that wraps.
    // Characters count as signed: 0xC3 adds 195 - 256 = -61.
    const uint32_t base = 0xDEADBEEFu;
    EXPECT_EQ(base, CTextString().Hash());
    EXPECT_EQ(base + 65u, CTextString("A").Hash());
    EXPECT_EQ(base + 'a' + 'b' + 'c', CTextString("abc").Hash());
    // Bytes above 0x7F add negative amounts.
    EXPECT_EQ(base + static_cast<uint32_t>(-61) + static_cast<uint32_t>(-87), CTextString("\xC3\xA9").Hash());

    // 16 characters: positions 0, 2, ..., 14; 17 characters: the same, not 16.
    const std::string sixteen = "abcdefghijklmnop";
    // The expected sums fit a step of length / 16 + 1 and positions up to length minus step.
    // Length 15 has step 1 and reads everything; 16 and 17 have step 2 and stop at 14.
    uint32_t even = base;
    for (size_t p = 0; p < 16; p += 2)
    {
        even += static_cast<uint32_t>(sixteen[p]);
    }
    EXPECT_EQ(even, CTextString(sixteen.c_str()).Hash());
    // The added 'q' at position 16 is not sampled, so two different strings share a hash; equal
    // hashes do not prove equal text.
    EXPECT_EQ(even, CTextString((sixteen + "q").c_str()).Hash());
    // 15 characters: every one.
    uint32_t all = base;
    for (size_t p = 0; p < 15; ++p)
    {
        all += static_cast<uint32_t>(sixteen[p]);
    }
    EXPECT_EQ(all, CTextString(sixteen.substr(0, 15).c_str()).Hash());
    // 40 characters: step 3, positions 0..36 (39 is past 40 - 3).
    const std::string forty(40, 'k');
    EXPECT_EQ(base + 13u * 'k', CTextString(forty.c_str()).Hash());
}

TEST(CTextStringTest, FindCharFrom)
{
    // The terminator can be searched for as well, and its index is the length.
    EXPECT_EQ(2, FindCharFrom('\0', 0, "ab"));
    EXPECT_EQ(1, FindCharFrom('b', 0, "ab"));
    EXPECT_EQ(-1, FindCharFrom('a', 1, "ab"));
    EXPECT_EQ(-1, FindCharFrom('a', 5, "ab"));
    EXPECT_EQ(-1, FindCharFrom('a', 0, nullptr));
}

TEST(CTextStringTest, ParseDoubleIgnoresProcessLocale)
{
    double value = -1.0;
    // The return value is the number of characters used: "1.5e2" is 5 and the 'x' stops the parse.
    // Text without a number returns 0 and stores 0.0, whereas null returns 0 and leaves the value
    // alone.
    EXPECT_EQ(5, ParseDouble("1.5e2x", value));
    EXPECT_EQ(150.0, value);
    EXPECT_EQ(0, ParseDouble("x", value));
    EXPECT_EQ(0.0, value);
    value = 7.0;
    EXPECT_EQ(0, ParseDouble(nullptr, value));
    EXPECT_EQ(7.0, value);

    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous != nullptr ? previous : "C";
    // German uses a decimal comma, so a locale-bound parser would stop after the "0" and return 1
    // instead of 4. The check is skipped where that locale is not installed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
    {
        EXPECT_EQ(4, ParseDouble("0.25", value));
        EXPECT_EQ(0.25, value);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}
