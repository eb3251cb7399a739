// MessageBoxA over the backend's message box.

#include "platform/WinBase.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"
#include "platform/wm/detail/ModalLoop.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <vector>

using namespace wm::detail;

namespace
{

/** The buttons of a box type, left to right; empty for a set the layer does not offer. */
std::vector<int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {};
    }
}

/** What closing the box answers: Cancel when it has one, OK for a lone OK; No for Yes/No, the harmless one.
 */
int CloseAnswer(const std::vector<int>& buttons)
{
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end())
    {
        return IDCANCEL;
    }
    return buttons.size() == 1 ? buttons.front() : IDNO;
}

/**
 * The box laid out for the screen: the text wrapped at most kMaxTextWidth
 * wide (a long word broken), the buttons in a row below it, and the whole
 * no larger than the screen less room for a frame; a text taller than what
 * is left scrolls inside the box.
 */
void LayOut(wm::MessageBoxRequest& request)
{
    constexpr int kMargin = 12;
    constexpr int kButtonWidth = 75;
    constexpr int kButtonHeight = 23;
    constexpr int kButtonGap = 6;
    constexpr int kMaxTextWidth = 420;
    constexpr int kScrollBar = 12;
    // What a window manager's frame and a panel may take of the screen.
    constexpr SIZE kFrame{16, 64};
    const SIZE screen{std::max(GetSystemMetrics(SM_CXSCREEN), 320),
                      std::max(GetSystemMetrics(SM_CYSCREEN), 240)};
    const SIZE most{screen.cx - kFrame.cx, screen.cy - kFrame.cy};
    const int buttonCount = static_cast<int>(request.buttons.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    const int textWidth = std::max(std::min<int>(kMaxTextWidth, most.cx - 2 * kMargin - kScrollBar), 40);

    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT text{0, 0, textWidth, 0};
    DrawTextA(dc, request.text.c_str(), static_cast<int>(request.text.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);

    request.textHeight = static_cast<int>(text.bottom);
    const int below = kMargin + kButtonHeight + kMargin;
    const int shown = std::min<int>(request.textHeight, std::max(most.cy - kMargin - below, kButtonHeight));
    const int scrollBar = shown < request.textHeight ? kScrollBar : 0;
    const int width = std::min<int>(std::max<int>({static_cast<int>(text.right) + scrollBar + 2 * kMargin,
                                                   buttonsWidth + 2 * kMargin, 200}),
                                    most.cx);
    request.size = SIZE{width, kMargin + shown + below};
    request.textArea = RECT{kMargin, kMargin, width - kMargin - scrollBar, kMargin + shown};
}

} // namespace

int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!IsModalThread())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (hwnd != nullptr && !IsLiveOwner(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    wm::MessageBoxRequest request;
    request.buttons = ButtonsOf(type);
    if (request.buttons.empty())
    {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    request.owner = hwnd;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "Error";
    request.type = type;
    size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    request.defaultButton = request.buttons[defaultIndex < request.buttons.size() ? defaultIndex : 0];
    LayOut(request);

    CModalOwnerGuard ownerGuard(hwnd);
    uint64_t id = Backend().OpenMessageBox(request);
    if (id == 0)
    {
        return 0;
    }
    wm::ModalAnswer answer;
    if (RunModal(id, hwnd, &answer) != ModalEnd::Answered)
    {
        return 0;
    }
    const std::vector<int>& buttons = request.buttons;
    return std::find(buttons.begin(), buttons.end(), answer.button) != buttons.end() ? answer.button
                                                                                     : CloseAnswer(buttons);
}
