/*
 * Runs the same checks over a table of control kinds: the dialog code, the handling of the font,
 * and whether printing matches painting. The tests loop over kKinds and create each control with
 * Make, so an entry added to the table is covered by all of them. The entry's label is attached to
 * the expectations, so that a failure names the control it came from.
 */
#include "ControlTest.h"

namespace
{

// The dialog code is compared for equality, so an extra flag in the answer fails just as a missing
// one does.
struct Kind
{
    const char* what;
    const char* className;
    DWORD style;
    DWORD exStyle;
    LRESULT dialogCode;
};

constexpr DWORD kControlChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

const Kind kKinds[] = {
    {"edit", "Edit", kControlChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
    {"push button", "Button", kControlChild | BS_PUSHBUTTON, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {"default push button", "Button", kControlChild | BS_DEFPUSHBUTTON, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    {"check box", "Button", kControlChild | BS_AUTOCHECKBOX, 0, DLGC_BUTTON},
    {"push-like check box", "Button", kControlChild | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, DLGC_BUTTON},
    {"drop-down list", "ComboBox", kControlChild | WS_VSCROLL | CBS_DROPDOWNLIST, WS_EX_CLIENTEDGE,
     DLGC_WANTARROWS | DLGC_WANTCHARS},
    {"tab control", WC_TABCONTROLA, kControlChild, 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
};

class ControlMessagesTest : public ControlTest
{
protected:
    // A combo box and a tab control start without content, so they get one item each to have text
    // to paint. The font is left alone, because one test checks the state before any WM_SETFONT.
    HWND Make(const Kind& kind)
    {
        HWND hwnd = Control(kind.className, kind.style, kind.exStyle, 20, 20, 120, 40, "Text");
        // Converting to std::string compares the characters; comparing the two pointers would not.
        if (std::string(kind.className) == "ComboBox")
        {
            SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Linear"));
            SendMessageA(hwnd, CB_SETCURSEL, 0, 0);
        }
        if (std::string(kind.className) == WC_TABCONTROLA)
        {
            // The mask names only the text, so the other fields are not read. The cast is needed
            // because the structure is also used to fetch text; inserting does not write to it.
            TCITEMA item{TCIF_TEXT, 0, 0, const_cast<char*>("Skin"), 0, -1, 0};
            SendMessageA(hwnd, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        return hwnd;
    }
};

TEST_F(ControlMessagesTest, DialogCodesTellTheToolkitWhichKeysAControlWants)
{
    for (const Kind& kind : kKinds)
    {
        EXPECT_EQ(SendMessageA(Make(kind), WM_GETDLGCODE, 0, 0), kind.dialogCode) << kind.what;
    }
}

TEST_F(ControlMessagesTest, EveryControlKeepsItsFontAndRedrawsWhenAsked)
{
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const Kind& kind : kKinds)
    {
        HWND hwnd = Make(kind);
        // Paints what creation left invalid, so that the update region checked below can come only
        // from WM_SETFONT.
        headless::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), 0) << kind.what << ": the system font at first";
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << kind.what;
        // (A drop-down list's field takes its height from the font: its size changed, so it repaints anyway.)
        if (std::string(kind.className) != "ComboBox")
        {
            EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << kind.what;
        }
        // The same font again, now with the redraw flag: asking for the redraw is enough, even if
        // nothing changes. Nothing is pumped before the check, since painting would empty the
        // update region.
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << kind.what;
        DestroyWindow(hwnd);
    }
}

TEST_F(ControlMessagesTest, PrintingAControlDrawsWhatItPaints)
{
    // The toolkit draws windows with WM_PRINT: the control's edge and client area must come out as painted.
    for (const Kind& kind : kKinds)
    {
        HWND hwnd = Make(kind);
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        SetFocus(hwnd);
        headless::PumpUntilIdle();
        // Margin 0 gives exactly the control's window rectangle, which is the area WM_PRINT draws,
        // so both images can be compared pixel by pixel.
        const headless::Image shown = Shot(hwnd, 0);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // give a monochrome one here.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, shown.width, shown.height);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        SendMessageA(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                     PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        // The bitmap must be out of the DC before it is read and deleted; a bitmap that is still
        // selected cannot be deleted.
        SelectObject(memory, previous);
        DeleteDC(memory);
        const headless::Image printed = headless::CaptureBitmap(bitmap);
        DeleteObject(bitmap);
        int different = 0;
        for (int y = 0; y < shown.height; ++y)
        {
            for (int x = 0; x < shown.width; ++x)
            {
                different += ColourAt(printed, x, y) != ColourAt(shown, x, y) ? 1 : 0;
            }
        }
        // No tolerance is allowed, unlike in the comparison with stored images: both pictures come
        // from the same run and the same fonts.
        EXPECT_EQ(different, 0) << kind.what;
        DestroyWindow(hwnd);
    }
}

} // namespace
