/*
 * Runs a modal dialog of the backend while the GUI thread keeps handling its messages. RunModal
 * alternates between polling the backend, dispatching one message and waiting, until an answer
 * comes, the owner goes or the wait fails. CModalOwnerGuard disables the owner's root window for
 * its lifetime.
 */
#include "platform/wm/detail/ModalLoop.h"

#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

namespace wm
{
namespace detail
{

namespace
{

// Call with the state's mutex held. A null owner never counts as gone; a window already being
// destroyed does.
bool IsGone(State& state, HWND owner)
{
    if (owner == nullptr)
    {
        return false;
    }
    Window* window = Find(state, owner);
    return window == nullptr || window->destroying;
}

} // namespace

bool IsModalThread()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return IsGuiThread(state);
}

bool IsLiveOwner(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    return !IsGone(state, hwnd);
}

ModalEnd RunModal(uint64_t id, HWND owner, ModalAnswer* answer)
{
    State& state = GetState();
    ModalEnd end = ModalEnd::Failed;
    for (;;)
    {
        {
            Lock lock(state.mutex);
            if (IsGone(state, owner))
            {
                end = ModalEnd::OwnerGone;
                break;
            }
            if (Backend().PollModal(id, answer))
            {
                end = ModalEnd::Answered;
                break;
            }
        }
        // Dispatched with the mutex released, because IsLiveOwner and other calls made by a window
        // procedure lock it themselves.
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        // This only wakes the loop; the next pass polls again with the caller's `answer`.
        if (!WaitForMessagesOr([&](State& locked)
                               { return IsGone(locked, owner) || Backend().PollModal(id, nullptr); }))
        {
            break;
        }
    }
    Backend().CloseModal(id);
    return end;
}

CModalOwnerGuard::CModalOwnerGuard(HWND owner)
{
    HWND root = nullptr;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = owner != nullptr ? Find(state, owner) : nullptr;
        if (window == nullptr)
        {
            return;
        }
        root = RootOf(state, window);
        Window* rootWindow = Find(state, root);
        // A root that was already disabled leaves `m_root` null, so the destructor won't enable
        // it.
        if (rootWindow == nullptr || (rootWindow->style & WS_DISABLED) != 0)
        {
            return;
        }
    }
    m_root = root;
    EnableWindow(m_root, FALSE);
}

CModalOwnerGuard::~CModalOwnerGuard()
{
    if (m_root != nullptr && IsLiveOwner(m_root))
    {
        EnableWindow(m_root, TRUE);
    }
}

} // namespace detail
} // namespace wm
