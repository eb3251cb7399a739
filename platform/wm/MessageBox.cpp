// MessageBoxA over the backend's message box.

#include "platform/WinBase.h"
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
