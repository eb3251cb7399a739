/*
 * Checks the Base64 pair from both sides: fixed vectors pin the exact text, a long generated
 * buffer goes out and back, and malformed text must be refused without touching the outputs. Both
 * functions hand back arrays that the caller releases with delete[].
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Encode(const std::string& bytes)
{
    std::unique_ptr<char[]> text(Base64Encode(bytes.data(), static_cast<int32_t>(bytes.size())));
    return text != nullptr ? text.get() : "<null>";
}
} // namespace

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabet)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    };
    // The bytes FB FF BF split into the six-bit groups 62, 63, 62, 63, which gives "+/+/" and
    // covers the last two alphabet characters.
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {std::string("\0\0\0", 3), "AAAA"},
        {"\xFB\xFF\xBF", "+/+/"},
        {"Man is", "TWFuIGlz"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, Encode(c.bytes));
        unsigned char* data = nullptr;
        int32_t length = -1;
        ASSERT_TRUE(Base64Decode(c.text, data, length)) << c.text;
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(data), static_cast<size_t>(length)));
        // Empty text succeeds with null data, so a caller must not take null for failure.
        EXPECT_EQ(c.bytes.empty(), data == nullptr);
        delete[] data;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    std::string bytes;
    // 37 is odd, so 256 steps visit every byte value once; the 769th byte leaves a remainder of
    // one and forces "==" padding.
    for (int i = 0; i < 256 * 3 + 1; ++i)
    {
        bytes += static_cast<char>((i * 37) & 0xFF);
    }
    std::string text = Encode(bytes);
    EXPECT_EQ(std::string::npos,
              text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    unsigned char* data = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(Base64Decode(text.c_str(), data, length));
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(data), static_cast<size_t>(length)));
    delete[] data;
}

TEST(Base64Test, MalformedTextFailsAndLeavesTheOutputs)
{
    for (const char* text :
         {"YWJjZ", "YWI", "Y", "YW=j", "YQ==YWJj", "=AAA", "A===", "YW\nJ", "YWJ\xC3", "YW J"})
    {
        // Preset values show that a failed decode writes neither output.
        unsigned char sentinel = 0;
        unsigned char* data = &sentinel;
        int32_t length = 99;
        EXPECT_FALSE(Base64Decode(text, data, length)) << text;
        EXPECT_EQ(&sentinel, data);
        EXPECT_EQ(99, length);
    }
    unsigned char* data = nullptr;
    int32_t length = 5;
    EXPECT_FALSE(Base64Decode(nullptr, data, length));
    EXPECT_EQ(nullptr, Base64Encode(nullptr, 3));
    EXPECT_EQ(nullptr, Base64Encode("abc", -1));
}
