/*
 * Checks the attribute list as an ordered map from names to text, first through its setters and
 * getters, then through the iterators it creates. A local helper turns a whole iterator into a
 * vector, so that one comparison covers both content and order. The second test steps an iterator
 * by hand in both directions and then copies one list over another.
 */
#include "lang/CXMLAttributeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Takes ownership of the iterator and deletes it on return, so the result of a Create call can be
// passed straight in.
std::vector<std::string> Walk(TIterator<const char*>* created)
{
    std::unique_ptr<TIterator<const char*>> iterator(created);
    std::vector<std::string> items;
    for (bool more = iterator->First(); more; more = iterator->Next())
    {
        items.push_back(iterator->Current());
    }
    return items;
}
} // namespace

TEST(CXMLAttributeListTest, SetReplaceRemoveAndClear)
{
    CXMLAttributeList list;
    list.SetAttribute("b", "2");
    list.SetAttribute("a", "1");
    list.SetAttribute("empty", nullptr);
    // The new value takes the old one's place, so b stays first; removing it and setting it again
    // below moves it to the end.
    list.SetAttribute("b", "20");
    list.SetAttribute(nullptr, "ignored");

    EXPECT_STREQ("20", list.GetAttribute("b"));
    EXPECT_STREQ("1", list.GetAttribute("a"));
    EXPECT_STREQ("", list.GetAttribute("empty"));
    EXPECT_EQ(nullptr, list.GetAttribute("B"));
    EXPECT_EQ(nullptr, list.GetAttribute(nullptr));
    EXPECT_EQ((std::vector<std::string>{"b", "a", "empty"}), Walk(list.CreateNameIterator()));
    EXPECT_EQ((std::vector<std::string>{"20", "1", ""}), Walk(list.CreateValueIterator()));

    list.RemoveAttribute("b");
    list.RemoveAttribute("missing");
    EXPECT_EQ(nullptr, list.GetAttribute("b"));
    EXPECT_STREQ("", list.GetAttribute("empty"));
    EXPECT_EQ((std::vector<std::string>{"a", "empty"}), Walk(list.CreateNameIterator()));
    list.SetAttribute("b", "3");
    EXPECT_EQ((std::vector<std::string>{"1", "", "3"}), Walk(list.CreateValueIterator()));

    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetAttribute("a"));
    EXPECT_TRUE(Walk(list.CreateNameIterator()).empty());
}

TEST(CXMLAttributeListTest, IteratorsWalkBothWaysAndCopyFromKeepsExistingNames)
{
    CXMLAttributeList source;
    source.SetAttribute("x", "1");
    source.SetAttribute("y", "2");

    std::unique_ptr<TIterator<const char*>> names(source.CreateNameIterator());
    ASSERT_TRUE(names->Last());
    EXPECT_STREQ("y", names->Current());
    ASSERT_TRUE(names->Previous());
    EXPECT_STREQ("x", names->Current());
    // Stepping back from the first item fails and leaves the iterator at the end, as MoveToEnd
    // does.
    EXPECT_FALSE(names->Previous());
    EXPECT_TRUE(names->IsAtEnd());
    names->MoveToEnd();
    EXPECT_TRUE(names->IsAtEnd());

    CXMLAttributeList target;
    target.SetAttribute("z", "0");
    target.SetAttribute("x", "old");
    target.CopyFrom(source);
    EXPECT_EQ((std::vector<std::string>{"z", "x", "y"}), Walk(target.CreateNameIterator()));
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), Walk(target.CreateValueIterator()));
    // Three one-letter names and three one-letter values make 6; terminators are not counted.
    EXPECT_EQ(6u, target.GetTextSize());
}
