/*
 * Checks how CTextTokenizer splits text at a separator character, by collecting its tokens into a
 * vector and comparing that with the expected list.
 */
#include "lang/CTextTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Tokens(const char* source, char separator)
{
    CTextTokenizer tokenizer(source, separator);
    std::vector<std::string> tokens;
    // Next comes before the first read, as it also fetches the first token.
    for (tokenizer.Next(); !tokenizer.IsAtEnd(); tokenizer.Next())
    {
        tokens.push_back(tokenizer.GetToken().GetText());
    }
    // Past the end the token is empty text, not null, and a further Next stays there.
    EXPECT_STREQ("", tokenizer.GetToken().GetText());
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsAtEnd());
    return tokens;
}
} // namespace

TEST(CTextTokenizerTest, SplitsAtTheSeparator)
{
    typedef std::vector<std::string> Strings;
    EXPECT_EQ((Strings{"a", "b", "c"}), Tokens("a;b;c", ';'));
    EXPECT_EQ((Strings{"a", "", "b"}), Tokens("a;;b", ';'));
    EXPECT_EQ((Strings{"a", ""}), Tokens("a;", ';'));
    // A separator in first position belongs to the token, so ";;" gives ";" and then an empty
    // token.
    EXPECT_EQ((Strings{";a"}), Tokens(";a", ';'));
    EXPECT_EQ((Strings{";", ""}), Tokens(";;", ';'));
    EXPECT_EQ((Strings{"alone"}), Tokens("alone", ';'));
    EXPECT_EQ((Strings{}), Tokens("", ';'));
    EXPECT_EQ((Strings{}), Tokens(nullptr, ';'));
    EXPECT_EQ((Strings{"x.y", "z"}), Tokens("x.y,z", ','));
}
