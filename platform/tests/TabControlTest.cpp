/*
 * Drives the tab control through window messages and checks selection, item handling, geometry,
 * image lists and painting. Most tests build the control with MakeTabs, ask it for tab rectangles
 * through ItemRect and then click inside those rectangles or read pixels there, so tab positions
 * are not hard-coded. The m_answer hook sees WM_NOTIFY while it is being sent and can observe a
 * selection change or refuse it. Recorded notifications add up, so a test clears them before it
 * checks the next step.
 */
#include "ControlTest.h"

namespace
{

class TabControlTest : public ControlTest
{
protected:
    // Creates the control, sets its font and size, and then inserts one tab per text, checking
    // that each insertion answers its own index. The font comes first because tab widths follow
    // the text. An empty list gives a control without tabs, for a test that inserts its own.
    HWND MakeTabs(std::initializer_list<const char*> texts, int width = 300, int height = 200)
    {
        // The last argument, 9, is the control's id, which the notification test expects in both
        // idFrom and wParam.
        HWND tabs =
            Control(WC_TABCONTROLA, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 200, 200, "", nullptr, 9);
        SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        MoveWindow(tabs, 10, 10, width, height, TRUE);
        int index = 0;
        for (const char* text : texts)
        {
            TCITEMA item{};
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            // TCITEMA has one non-const text pointer for both setting and getting; insertion reads
            // the text, so the cast does not lead to a write.
            item.pszText = const_cast<char*>(text);
            // -1 stands for no image. TCIF_IMAGE is set as well, so the value is passed on
            // explicitly.
            item.iImage = -1;
            EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(&item)),
                      index);
            ++index;
        }
        headless::PumpUntilIdle();
        return tabs;
    }
    /** A 32-bit bitmap, left half `left`, right half `right`. */
    static HBITMAP TwoColourBitmap(int width, int height, COLORREF left, COLORREF right)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, which the index y * width + x below relies
        // on.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Integer division gives an odd middle column to the right half; at width 16
                // columns 0 to 7 are left and 8 to 15 right.
                const COLORREF colour = x < width / 2 ? left : right;
                // A COLORREF keeps red in its low byte and a 32-bit bitmap keeps blue there, so
                // the channels are reordered: RGB(230, 20, 20) is stored as 0x00E61414.
                pixels[y * width + x] = (static_cast<uint32_t>(GetRValue(colour)) << 16) |
                                        (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
            }
        }
        return bitmap;
    }
    // Asks the control for the rectangle instead of computing it. The result is in the control's
    // client coordinates, which is what Click and the pixel loops are given.
    static RECT ItemRect(HWND tabs, int index)
    {
        RECT rect{};
        EXPECT_TRUE(
            SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }
};

TEST_F(TabControlTest, ClickingTheThirdTabSendsSelChangingThenSelChange)
{
    HWND tabs = MakeTabs({"Skin", "MIDI Input", "MIDI Output"});
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    std::vector<LRESULT> selectionSeen;
    // Reads the selection from inside each notification, since afterwards both would show the new
    // tab. Returning nullopt gives no answer, so the change goes ahead.
    m_answer = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_NOTIFY)
        {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            EXPECT_EQ(header->idFrom, 9u);
            EXPECT_EQ(wParam, 9u);
            selectionSeen.push_back(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        }
        return std::nullopt;
    };
    const RECT third = ItemRect(tabs, 2);
    Click(tabs, (third.left + third.right) / 2, (third.top + third.bottom) / 2);
    EXPECT_EQ(Notifications(tabs), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(selectionSeen, (std::vector<LRESULT>{0, 2})) << "the old tab while changing, the new one after";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), tabs);

    // The current tab again: nothing. Left with the focus: the previous tab, with both notifications.
    ClearNotifications();
    // One second passes between the clicks, more than the usual 500 ms double-click time, so that
    // the second counts as a single click of its own.
    headless::AdvanceTime(1000);
    Click(tabs, (third.left + third.right) / 2, (third.top + third.bottom) / 2);
    EXPECT_TRUE(Notifications(tabs).empty());
    Press(VK_LEFT);
    EXPECT_EQ(Notifications(tabs), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);

    // A nonzero answer to TCN_SELCHANGING keeps the current tab.
    m_answer = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGING)
        {
            return TRUE;
        }
        return std::nullopt;
    };
    ClearNotifications();
    const RECT first = ItemRect(tabs, 0);
    headless::AdvanceTime(1000);
    Click(tabs, first.left + 5, first.top + 5);
    // A refused change must end with the question: TCN_SELCHANGE may not follow it.
    EXPECT_EQ(Notifications(tabs), std::vector<UINT>{TCN_SELCHANGING});
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(TabControlTest, ItemMessages)
{
    HWND tabs = MakeTabs({"Skin", "MIDI Input"});
    // Inserting before the current tab keeps it current; an index past the end appends.
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("First");
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // The current tab had index 1 and was pushed to 2 by the insertion at 0.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    // Three tabs exist at this point, so index 10 is cut back to 3.
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 10, reinterpret_cast<LPARAM>(&item)), 3);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
    // TCM_SETCURSEL answers the previous tab and notifies nothing; an invalid index changes nothing.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 3, 0), 2);
    // With four tabs the valid indexes are 0 to 3, so 4 is the first invalid one.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 4, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 3);
    // The selection changes made so far came from messages and not from the user, and those must
    // stay silent.
    EXPECT_TRUE(Notifications(tabs).empty());

    // Tabs stand side by side, wider for longer texts.
    const RECT a = ItemRect(tabs, 0);
    const RECT b = ItemRect(tabs, 1);
    const RECT c = ItemRect(tabs, 2);
    // Neighbours share an edge, with neither a gap nor an overlap in their rectangles.
    EXPECT_EQ(b.left, a.right);
    EXPECT_EQ(c.left, b.right);
    // After the insertion at 0, index 1 is "Skin" and index 2 is "MIDI Input".
    EXPECT_GT(c.right - c.left, b.right - b.left);
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item)));

    // The display area starts below the tabs, where the settings dialog puts its pages (5, 24).
    RECT display{0, 0, 660, 535};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(display.top, 24);
    EXPECT_GT(display.top, a.bottom);
    EXPECT_LE(display.left, 5);
    // TRUE is the inverse of FALSE, from display area back to window rectangle, so the two calls
    // together must restore the starting values exactly.
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
    const RECT window{0, 0, 660, 535};
    EXPECT_TRUE(EqualRect(&display, &window));

    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    // Without tabs there is no current one, and -1 says so.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab inserted becomes current";
}

TEST_F(TabControlTest, ImageListsCutBitmapsIntoImages)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
    ASSERT_NE(list, nullptr);
    HDC screen = GetDC(nullptr);
    // 48 pixels are three images of 16 side by side, against one in the next bitmap and half of
    // one in the third.
    HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
    HBITMAP single = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP narrow = CreateCompatibleBitmap(screen, 8, 16);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ImageList_Add(list, single, nullptr), 0);
    // The answer is the index of the first image added: the strip becomes images 1, 2 and 3, which
    // makes four with the single one.
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 1);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    // 8 pixels do not hold one whole image, so nothing is added.
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &width, &height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(memory, 32, 32);
    HGDIOBJ previous = SelectObject(memory, target);
    // 3 is the last of the four images; the two calls below try the indexes just outside the range
    // at either end.
    EXPECT_TRUE(ImageList_Draw(list, 3, memory, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 4, memory, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, -1, memory, 0, 0, ILD_NORMAL));
    // The bitmap has to leave the device context before it is deleted, because GDI does not delete
    // a selected bitmap.
    SelectObject(memory, previous);
    DeleteObject(target);
    DeleteDC(memory);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLORDDB, 5, 4), nullptr);
    EXPECT_TRUE(ImageList_Destroy(list));
    // From here on the handle is stale, and each call that receives it has to report failure.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_Add(list, single, nullptr), -1);
    EXPECT_FALSE(ImageList_GetIconSize(list, &width, &height));
    EXPECT_FALSE(ImageList_Draw(list, 0, nullptr, 0, 0, ILD_NORMAL));
    // The list took copies of the pixels, so these bitmaps still belong to the test.
    for (HBITMAP bitmap : {strip, single, narrow})
    {
        DeleteObject(bitmap);
    }
    // The structure's size field must be one the function knows; four bytes too many are refused.
    INITCOMMONCONTROLSEX wrongSize{sizeof(INITCOMMONCONTROLSEX) + 4, ICC_TAB_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrongSize));
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&init));
}

TEST_F(TabControlTest, TabsShowTheirImageBeforeTheLabel)
{
    constexpr COLORREF kRed = RGB(230, 20, 20);
    constexpr COLORREF kGreen = RGB(20, 190, 20);
    HWND tabs = MakeTabs({}, 300, 60);
    // The list will hold a single image, so 0 is valid and 7 is not. The middle tab must therefore
    // look and measure like one without an image.
    const int images[3] = {0, 7, 0};
    const char* texts[3] = {"Skin", "MIDI Input", "MIDI Output"};
    for (int i = 0; i < 3; ++i)
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<char*>(texts[i]);
        item.iImage = images[i];
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    // Measured before a list is attached. The image indexes are already set, so these widths also
    // show that an index without a list takes no room.
    RECT plain[3];
    for (int i = 0; i < 3; ++i)
    {
        plain[i] = ItemRect(tabs, i);
    }

    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
    HBITMAP bitmap = TwoColourBitmap(16, 16, kRed, kGreen);
    ASSERT_EQ(ImageList_Add(list, bitmap, nullptr), 0);
    // The list has its own copy, so the bitmap can go before anything is painted.
    DeleteObject(bitmap);
    // The answer is the list set before, and here there was none.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
    headless::PumpUntilIdle();

    // Tabs with an image grow by more than its width; an index outside the list shows nothing.
    RECT rects[3];
    for (int i = 0; i < 3; ++i)
    {
        rects[i] = ItemRect(tabs, i);
    }
    // The comparison is strict because some space separates the image from the label, beyond the
    // image's own 16 pixels.
    EXPECT_GT(rects[0].right - rects[0].left, plain[0].right - plain[0].left + 16);
    EXPECT_EQ(rects[1].right - rects[1].left, plain[1].right - plain[1].left);
    EXPECT_GT(rects[2].right - rects[2].left, plain[2].right - plain[2].left + 16);

    // The item rectangles serve directly as pixel positions in this picture.
    const headless::Image shot = Shot(tabs, 0);
    for (int i = 0; i < 3; ++i)
    {
        // Inside the tab's borders: the image's colours, the face and the label's pixels.
        int red = 0;
        int green = 0;
        // The starting values lie outside the 300 pixel wide control, so a colour that is never
        // found leaves a value that the comparisons below can recognise.
        int lastRed = -1;
        int firstGreen = 1000;
        int lastImage = -1;
        int firstText = 1000;
        // The first tab is the current one and has the window colour as its face; the others have
        // the button face.
        const COLORREF face = GetSysColor(i == 0 ? COLOR_WINDOW : COLOR_BTNFACE);
        for (int y = rects[i].top + 1; y < rects[i].bottom; ++y)
        {
            for (int x = rects[i].left + 1; x < rects[i].right - 1; ++x)
            {
                const COLORREF colour = ColourAt(shot, x, y);
                if (colour == kRed)
                {
                    ++red;
                    lastRed = std::max(lastRed, x);
                    lastImage = std::max(lastImage, x);
                }
                else if (colour == kGreen)
                {
                    ++green;
                    firstGreen = std::min(firstGreen, x);
                    lastImage = std::max(lastImage, x);
                }
                else if (colour != face)
                {
                    // Whatever is neither face nor image counts as label, including the blended
                    // shades at glyph edges.
                    firstText = std::min(firstText, x);
                }
            }
        }
        SCOPED_TRACE(texts[i]);
        if (images[i] != 0)
        {
            EXPECT_EQ(red + green, 0);
            EXPECT_LT(firstText, 1000);
            continue;
        }
        // Each half of the 16 by 16 image is 8 columns of 16 rows, 128 pixels. The exact count
        // rules out scaling, clipping and blending.
        EXPECT_EQ(red, 8 * 16) << "the whole image, unmirrored";
        EXPECT_EQ(green, 8 * 16);
        EXPECT_LT(lastRed, firstGreen);
        EXPECT_LT(lastImage, firstText) << "the label starts right of the image";
        // This fails as well if no label pixel was found, since firstText would still be 1000.
        EXPECT_LT(firstText, rects[i].right - 1);
    }

    // Without the list the tabs are plain again.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
    headless::PumpUntilIdle();
    const RECT first = ItemRect(tabs, 0);
    EXPECT_TRUE(EqualRect(&first, &plain[0]));
    const headless::Image after = Shot(tabs, 0);
    for (int y = 0; y < after.height; ++y)
    {
        for (int x = 0; x < after.width; ++x)
        {
            // An assertion ends the test at the first red pixel, where an expectation would report
            // every one.
            ASSERT_NE(ColourAt(after, x, y), kRed);
        }
    }
    // The control was detached from the list above, so the test, which created it, can destroy it.
    ImageList_Destroy(list);
}

// Collects three states in one picture: first tab current without focus, second tab current with
// focus, and the same selection disabled.
TEST_F(TabControlTest, SnapshotsOfItsStates)
{
    CSnapshotSheet sheet;
    HWND tabs = MakeTabs({"Skin", "MIDI Input", "MIDI Output"}, 260, 60);
    sheet.Add(0, Shot(tabs));
    SetFocus(tabs);
    Press(VK_RIGHT);
    sheet.Add(1, Shot(tabs));
    // Focus moves to the dialog first, so that the disabled control is not left holding it.
    SetFocus(m_dialog);
    EnableWindow(tabs, FALSE);
    headless::PumpUntilIdle();
    sheet.Add(2, Shot(tabs));
    sheet.ExpectMatches("tabcontrol.png");
}

} // namespace
