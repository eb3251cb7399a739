#include "params/TListView.h"

#include "params/CParameter.h"
#include "params/IParam.h"
#include "params/IParamValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A list in the shape of the host's parameter bindings: parameters by index, null outside. */
struct CParamList
{
    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    IParam* GetAt(int32_t index) { return index >= 0 && index < GetCount() ? items[index] : nullptr; }
    std::vector<IParam*> items;
};

/** Elements of a type that does not know the interface at compile time. */
struct COpaqueList
{
    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    IChangeState* GetAt(int32_t index) { return items[index]; }
    std::vector<IChangeState*> items;
};
} // namespace

TEST(TListViewTest, ForwardsCountAndElementsThroughTheRequestedInterface)
{
    CParameter first, second;
    first.GetModifiableInfo().SetName("Gain");
    CParamList list;
    list.items = {&first, &second};
    TListView<IParamValue, CParamList> view(&list);
    ASSERT_EQ(2, view.GetCount());
    EXPECT_STREQ("Gain", view.GetAt(0)->GetInfo()->GetName());
    EXPECT_EQ(static_cast<IParamValue*>(&second), view.GetAt(1));
    EXPECT_EQ(nullptr, view.GetAt(2));
    EXPECT_EQ(nullptr, view.GetAt(-1));

    // The view follows the list: it copies nothing.
    list.items.pop_back();
    EXPECT_EQ(1, view.GetCount());

    COpaqueList opaque;
    opaque.items = {&first};
    TListView<IParamValue, COpaqueList> cast(&opaque);
    EXPECT_EQ(static_cast<IParamValue*>(&first), cast.GetAt(0));

    TListView<IParamValue, CParamList> empty(nullptr);
    EXPECT_EQ(0, empty.GetCount());
    EXPECT_EQ(nullptr, empty.GetAt(0));
}
