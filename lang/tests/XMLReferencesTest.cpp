/*
 * Checks the replacement of $name$ references by the values of a variable list, first in one text,
 * then across the values of an attribute list, and last under a length limit. The returned flag
 * tells whether a replacement was made, and a separate flag tells when the limit prevented it.
 */
#include "lang/XMLReferences.h"

#include "lang/CXMLAttributeList.h"

#include <gtest/gtest.h>

TEST(XMLReferencesTest, SubstituteReferences)
{
    CXMLAttributeList variables;
    variables.SetAttribute("a", "1");
    variables.SetAttribute("b", "2");
    variables.SetAttribute("c", "");
    variables.SetAttribute("", "EMPTY");
    variables.SetAttribute("self", "$self$");
    // A marker that closes an unknown name may open the next one: in "$x$a$" the name x is
    // unknown, so $a$ is still found and gives "$x1". A marker used by a replacement is spent, so
    // "$a$b$" gives "1b$". Inserted text is not scanned again, which keeps "$self$" from looping.
    const struct
    {
        const char* text;
        const char* expected;
        bool replaced;
    } cases[] = {
        {"x$a$y", "x1y", true},
        {"$a$$b$", "12", true},
        {"$a$b$", "1b$", true},
        {"cost $5 and $a$", "cost $5 and 1", true},
        {"$d$", "$d$", false},
        {"a$c$b", "ab", true},
        {"no reference", "no reference", false},
        {"$a", "$a", false},
        {"$$", "EMPTY", true},
        {"$x$a$", "$x1", true},
        {"$self$ stays", "$self$ stays", true},
        {"$a$$a$$a$", "111", true},
        {"", "", false},
    };
    for (const auto& c : cases)
    {
        CTextString text(c.text);
        EXPECT_EQ(c.replaced, SubstituteReferences(variables, text, '$')) << c.text;
        EXPECT_STREQ(c.expected, text.GetText()) << c.text;
    }
}

TEST(XMLReferencesTest, SubstituteAttributeReferencesChangesValuesOnly)
{
    CXMLAttributeList variables;
    variables.SetAttribute("a", "1");
    CXMLAttributeList attributes;
    attributes.SetAttribute("$a$", "$a$");
    attributes.SetAttribute("plain", "text");
    EXPECT_TRUE(SubstituteAttributeReferences(variables, attributes, '$'));
    EXPECT_STREQ("1", attributes.GetAttribute("$a$"));
    EXPECT_STREQ("text", attributes.GetAttribute("plain"));
    EXPECT_FALSE(SubstituteAttributeReferences(variables, attributes, '$'));
}

TEST(XMLReferencesTest, ALengthLimitLeavesTheTextAndSaysSo)
{
    CXMLAttributeList variables;
    variables.SetAttribute("a", "0123456789");
    CTextString text("<$a$$a$>");
    bool tooLong = false;
    // The result would be 1 + 10 + 10 + 1 = 22 characters, so 21 refuses it and 22, the limit
    // itself, is accepted.
    EXPECT_FALSE(SubstituteReferences(variables, text, '$', 21, &tooLong));
    EXPECT_TRUE(tooLong);
    EXPECT_STREQ("<$a$$a$>", text.GetText());

    tooLong = false;
    EXPECT_TRUE(SubstituteReferences(variables, text, '$', 22, &tooLong));
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(22, text.GetLength());

    CXMLAttributeList attributes;
    attributes.SetAttribute("first", "$a$");
    attributes.SetAttribute("second", "$a$$a$");
    // The limit covers the values together: 10 + 20 = 30, though each alone would fit in 29.
    EXPECT_FALSE(SubstituteAttributeReferences(variables, attributes, '$', 29, &tooLong));
    EXPECT_TRUE(tooLong);
    tooLong = false;
    // A fresh list keeps this run independent of whatever the refused one left behind.
    CXMLAttributeList again;
    again.SetAttribute("first", "$a$");
    again.SetAttribute("second", "$a$$a$");
    EXPECT_TRUE(SubstituteAttributeReferences(variables, again, '$', 30, &tooLong));
    EXPECT_FALSE(tooLong);
}
