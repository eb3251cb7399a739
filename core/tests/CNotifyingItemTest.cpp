/*
 * Checks that an item reports its setter calls to a listener, and that it deletes a held object
 * only if that object was handed over as owned. The callback and the destructor of the held object
 * just raise a counter, so the expectations are counts.
 */
#include "core/CNotifyingItem.h"
#include "core/TFunctionCallback.h"

#include <gtest/gtest.h>

namespace
{
void CountCall(void* user)
{
    ++*static_cast<int*>(user);
}

class CHeld : public CNotifyingItem::CHeldObject
{
public:
    explicit CHeld(int& destroyed) : m_destroyed(destroyed) {}
    ~CHeld() override { ++m_destroyed; }

private:
    int& m_destroyed;
};
} // namespace

TEST(CNotifyingItemTest, SettersNotifyEvenWhenUnchanged)
{
    CNotifyingItem item;
    EXPECT_STREQ("", item.GetName());
    EXPECT_STREQ("", item.GetComment());
    int calls = 0;
    IListener* callback = BindFunctionCallback(&calls, item.GetChangeNotifier(), &CountCall);
    item.SetName("Undo");
    item.SetName("Undo");
    item.SetComment("Undo the last change");
    // Two calls with the same name and one with a comment make three.
    EXPECT_EQ(3, calls);
    EXPECT_STREQ("Undo", item.GetName());
    EXPECT_STREQ("Undo the last change", item.GetComment());
    item.SetName(nullptr);
    EXPECT_STREQ("", item.GetName());
    item.GetChangeNotifier()->RemoveListener(callback, true);
}

TEST(CNotifyingItemTest, HeldObjectOwnership)
{
    int destroyed = 0;
    // Declared outside the block so that it outlives the item, which must not delete an object on
    // the stack.
    CHeld notOwned(destroyed);
    {
        CNotifyingItem item;
        EXPECT_EQ(nullptr, item.GetValue());
        item.SetValue(new CHeld(destroyed), true);
        CNotifyingItem::CHeldObject* owned = item.GetValue();
        item.SetValue(owned, true); // the same object again stays alive
        EXPECT_EQ(0, destroyed);
        item.SetValue(&notOwned, false);
        EXPECT_EQ(1, destroyed);
        item.SetValue(new CHeld(destroyed), true);
        // Still 1: the object replaced here was not owned.
        EXPECT_EQ(1, destroyed);
    }
    EXPECT_EQ(2, destroyed); // the owned one went with the item, the other one stays
}
