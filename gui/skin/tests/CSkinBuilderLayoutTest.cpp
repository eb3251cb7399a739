#include "gui/skin/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Skins of nested layout elements and fixed-size placeholders: the pixel
// rectangles every widget ends up with, computed by hand from the layout
// rules (margins, spacing, alignments, fixed and relative sizes, tables).

namespace
{
struct SLayoutCase
{
    const char* name;
    const char* skin;
    /** The skin window's size. */
    SGUISize skinSize;
    /** {x, y, width, height} of each placeholder in document order, in its parent window. */
    std::vector<SGUIRect> rects;
};

std::string Describe(const SGUIRect& rect)
{
    std::ostringstream text;
    text << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
    return text.str();
}

const SLayoutCase kLayouts[] = {
    // SKIN is a centred column: x = (50 - 30) / 2.
    {"column of two",
     R"(<SKIN><PLACEHOLDER width="30" height="20"/><PLACEHOLDER width="50"/></SKIN>)",
     {50, 30},
     {{10, 0, 30, 20}, {0, 20, 50, 10}}},
    // Width 4 + 10 + 3 + 20 + 4, height 30 + 2 × 4; children centred vertically.
    {"row with margin and spacing",
     R"(<SKIN><ROW margin="4" spacing="3"><PLACEHOLDER/><PLACEHOLDER width="20" height="30"/></ROW></SKIN>)",
     {41, 38},
     {{4, 14, 10, 10}, {17, 4, 20, 30}}},
    // h_margin 10 wins over margin 4 horizontally; left and right alignment keep the margins.
    {"column with h_margin and alignments",
     R"(<SKIN><COLUMN margin="4" h_margin="10"><PLACEHOLDER width="40" h_align="left"/>)"
     R"(<PLACEHOLDER width="20" h_align="right"/></COLUMN></SKIN>)",
     {60, 28},
     {{10, 4, 40, 10}, {30, 14, 20, 10}}},
    {"fixed column, content at the bottom",
     R"(<SKIN><COLUMN width="80" height="60" internal_v_align="bottom"><PLACEHOLDER width="20"/></COLUMN></SKIN>)",
     {80, 60},
     {{30, 50, 20, 10}}},
    {"a keyword in capitals centres",
     R"(<SKIN><COLUMN width="80" height="60" internal_v_align="Bottom"><PLACEHOLDER width="20"/></COLUMN></SKIN>)",
     {80, 60},
     {{30, 25, 20, 10}}},
    {"layer stack with alignment and fixed position",
     R"(<SKIN><LAYER_STACK><PLACEHOLDER width="40" height="40"/><PLACEHOLDER h_align="right" v_align="top"/>)"
     R"(<PLACEHOLDER h_position="5" v_position="7"/></LAYER_STACK></SKIN>)",
     {40, 40},
     {{0, 0, 40, 40}, {30, 0, 10, 10}, {5, 7, 10, 10}}},
    // Columns 15 and 20 wide, rows 10 and 8 high, spacing 3 both ways; cells centred in them.
    {"table of two rows",
     R"(<SKIN><TABLE spacing="3"><TABLE_ROW><PLACEHOLDER/><PLACEHOLDER width="20" height="5"/></TABLE_ROW>)"
     R"(<TABLE_ROW><PLACEHOLDER width="15" height="8"/></TABLE_ROW></TABLE></SKIN>)",
     {38, 21},
     {{2, 0, 10, 10}, {18, 2, 20, 5}, {0, 13, 15, 8}}},
    {"table rows of fixed and relative height",
     R"(<SKIN><TABLE height="100"><TABLE_ROW height="30"><PLACEHOLDER/></TABLE_ROW>)"
     R"(<TABLE_ROW height="25%"><PLACEHOLDER/></TABLE_ROW><TABLE_ROW height="x%"><PLACEHOLDER/></TABLE_ROW>)"
     R"(</TABLE></SKIN>)",
     {10, 100},
     // Rows 30, 25 and 10 high (the third has neither), 65 in all, centred in 100: from y 17.
     {{0, 27, 10, 10}, {0, 54, 10, 10}, {0, 72, 10, 10}}},
    // 30% of 200 is 60: the row is centred in the column, its content in the row.
    {"relative width in a fixed column",
     R"(<SKIN><COLUMN width="200"><ROW width="30%"><PLACEHOLDER/></ROW></COLUMN></SKIN>)",
     {200, 10},
     {{95, 0, 10, 10}}},
    // Half of the row's 100 for the column, whatever its own width (50 as well); the content, 50 and
    // 30 wide, is centred: from x 10.
    {"a column of width 50% in a row",
     R"(<SKIN><ROW width="100"><COLUMN width="50%"><PLACEHOLDER/></COLUMN><PLACEHOLDER width="30"/></ROW></SKIN>)",
     {100, 10},
     {{30, 0, 10, 10}, {60, 0, 30, 10}}},
    {"an unreadable h_position is position 0",
     R"(<SKIN><ROW><PLACEHOLDER/><PLACEHOLDER h_position="abc"/></ROW></SKIN>)",
     {10, 10},
     {{0, 0, 10, 10}, {0, 0, 10, 10}}},
    {"a cell of type row",
     R"(<SKIN><CELL layout_type="row" spacing="2"><PLACEHOLDER/><PLACEHOLDER/></CELL></SKIN>)",
     {22, 10},
     {{0, 0, 10, 10}, {12, 0, 10, 10}}},
    {"a cell of any other type is a column",
     R"(<SKIN><CELL layout_type="Row" spacing="2"><PLACEHOLDER/><PLACEHOLDER/></CELL></SKIN>)",
     {10, 22},
     {{0, 0, 10, 10}, {0, 12, 10, 10}}},
    {"the skin's own margins and spacing",
     R"(<SKIN margin="5" spacing="2"><PLACEHOLDER/><PLACEHOLDER/></SKIN>)",
     {20, 32},
     {{5, 5, 10, 10}, {5, 17, 10, 10}}},
    {"a skin of fixed size centres its content",
     R"(<SKIN width="100" height="50"><PLACEHOLDER/></SKIN>)",
     {100, 50},
     {{45, 20, 10, 10}}},
    // A column (24 × 21 with its margins) and a table (columns 8 and 10, spacing 2) side by side, 4
    // apart; the table, 10 high, is centred in the row's 21: y = 5.
    {"a column and a table in a row",
     R"(<SKIN><ROW spacing="4"><COLUMN margin="2" spacing="1"><PLACEHOLDER width="20" height="6"/>)"
     R"(<PLACEHOLDER h_align="left"/></COLUMN><TABLE h_spacing="2"><TABLE_ROW>)"
     R"(<PLACEHOLDER width="8" height="8"/><PLACEHOLDER/></TABLE_ROW></TABLE></ROW></SKIN>)",
     {48, 21},
     {{2, 2, 20, 6}, {2, 9, 10, 10}, {28, 6, 8, 8}, {38, 5, 10, 10}}},
    // A table's cells holding a row (18 × 10) and a column (4 × 8, centred in the 10-high row).
    {"a row and a column in a table",
     R"(<SKIN><TABLE><TABLE_ROW><ROW spacing="2"><PLACEHOLDER/><PLACEHOLDER width="6" height="4"/></ROW>)"
     R"(<COLUMN><PLACEHOLDER width="4" height="4"/><PLACEHOLDER width="4" height="4"/></COLUMN>)"
     R"(</TABLE_ROW></TABLE></SKIN>)",
     {22, 10},
     {{0, 0, 10, 10}, {12, 3, 6, 4}, {18, 1, 4, 4}, {18, 5, 4, 4}}},
    // The nested widget lies in its parent's window: a column with margins 5 and centred content.
    {"a widget nested in a widget",
     R"(<SKIN><PLACEHOLDER width="50" height="50" margin="5"><PLACEHOLDER h_align="left"/></PLACEHOLDER></SKIN>)",
     {50, 50},
     {{0, 0, 50, 50}, {5, 20, 10, 10}}},
};

class CSkinBuilderLayoutTest : public SkinTest, public ::testing::WithParamInterface<SLayoutCase>
{
};
} // namespace

TEST_P(CSkinBuilderLayoutTest, WidgetsGetTheRectanglesTheLayoutRulesGive)
{
    const SLayoutCase& layout = GetParam();
    ASSERT_TRUE(Build(layout.skin));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_EQ(layout.skinSize, window->GetSize());
    ASSERT_EQ(layout.rects.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i)
    {
        ASSERT_TRUE(made[i]->IsCreated()) << i;
        const SGUIPoint position = made[i]->GetPosition();
        const SGUISize size = made[i]->GetSize();
        EXPECT_EQ(Describe(layout.rects[i]),
                  Describe(SGUIRect{position.x, position.y, size.width, size.height}))
            << "placeholder " << i;
    }
    // A widget nested in another is its window's child; the others are the skin window's.
    for (size_t i = 0; i < made.size(); ++i)
    {
        IGUIWindow* parent = made[i]->GetParent();
        EXPECT_TRUE(parent == window.get() || parent == made[0]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CSkinBuilderLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<SLayoutCase>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c)
                             {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST_F(SkinTest, ACellBeforeATablesFirstRowIsLeftOutSilently)
{
    // Layout elements log nothing, whatever their attributes or place.
    ASSERT_TRUE(Build(R"(<SKIN><TABLE><PLACEHOLDER width="20" height="20"/><TABLE_ROW>)"
                      R"(<PLACEHOLDER width="10" height="10"/></TABLE_ROW></TABLE></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    EXPECT_EQ((SGUISize{10, 10}), window->GetSize());
}
