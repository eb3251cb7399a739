// The exported test driver of a headless test build of a deliverable.

#include "HeadlessHostHooks.h"

#include "platform/WinUserModal.h"
#include "platform/headless/driver/Headless.h"

#include <functional>

namespace
{
void (*s_failureHandler)(const char*) = nullptr;

std::vector<std::string> Menus()
{
    std::vector<std::string> menus;
    for (const wm::MenuRequest& request : headless::AskedMenus())
    {
        std::string lines;
        for (const wm::MenuItem& item : request.items)
        {
            if ((item.type & MFT_SEPARATOR) != 0)
            {
                lines += "-\n";
                continue;
            }
            lines += item.text;
            if ((item.state & MFS_CHECKED) != 0)
                lines += " [checked]";
            if ((item.state & MFS_GRAYED) != 0)
                lines += " [grey]";
            lines += "\n";
        }
        menus.push_back(lines);
    }
    return menus;
}

std::vector<std::string> MessageBoxes()
{
    std::vector<std::string> boxes;
    for (const wm::MessageBoxRequest& request : headless::AskedMessageBoxes())
        boxes.push_back(request.caption + ": " + request.text);
    return boxes;
}

std::vector<std::string> FileDialogs()
{
    std::vector<std::string> titles;
    for (const wm::FileDialogRequest& request : headless::AskedFileDialogs())
        titles.push_back(request.title);
    return titles;
}

const SHeadlessHostHooks kHooks{
    [] { headless::Reset(); },
    [](int left, int top, int right, int bottom) {
        return headless::Backend().AddHostWindow(RECT{left, top, right, bottom});
    },
    [] { return headless::PumpUntilIdle(); },
    [](unsigned ms) { headless::AdvanceTime(ms); },
    [](int x, int y) { headless::MouseMove(x, y); },
    [](bool right, bool down)
    {
        const headless::MouseButton button =
            right ? headless::MouseButton::Right : headless::MouseButton::Left;
        if (down)
            headless::MouseDown(button);
        else
            headless::MouseUp(button);
    },
    [](void (*action)(void*), void* argument) { headless::ScriptIdleAction([=] { action(argument); }); },
    [](unsigned id) { headless::ScriptMenuChoice(id); },
    [] { headless::ScriptMenuDismiss(); },
    [](const char* path) { headless::ScriptFileDialogAnswer(path); },
    [] { headless::ScriptFileDialogCancel(); },
    [](int id) { headless::ScriptMessageBoxButton(id); },
    [] { return headless::PendingScriptSteps(); },
    &Menus,
    &MessageBoxes,
    &FileDialogs,
    [] { return headless::PresentCount(); },
    [](void (*handler)(const char*))
    {
        s_failureHandler = handler;
        headless::SetFailureHandler([](const char* reason) { s_failureHandler(reason); });
    },
};
} // namespace

extern "C" __attribute__((visibility("default"))) const SHeadlessHostHooks* HeadlessHostHooks()
{
    return &kHooks;
}
