/*
 * Runs commands on the thread that called SetOwnerWindow, by sending or posting their pointers to
 * a hidden window created there. The message's lParam tells the window procedure who deletes the
 * command and whether it is a tracked post. Posts that the invoker does not own are counted per
 * command, so that Revoke can cancel them while their messages are still queued. m_postLock guards
 * those counts and ties them to the window they were posted to. When the window goes, queued
 * commands are dropped unrun and the owned ones deleted.
 */
#include "gui/window/CGUIThreadInvoker.h"

#include "core/CScopedLock.h"
#include "core/ICommand.h"
#include "gui/window/CGUIWindowClassRegistry.h"
#include "platform/WinBase.h"

#include <algorithm>

namespace
{

// Its address lies inside this library, which lets GetModuleHandleExA find the module without
// knowing its file name.
const char s_moduleAnchor = 0;

/** The lParam of a command message: who owns the command, and how it came. */
constexpr LPARAM kUnownedSend = 0;
constexpr LPARAM kOwned = 1;
// Kept apart from an unowned send because posts alone have counts that must be taken down on
// arrival.
constexpr LPARAM kUnownedPost = 2;

/** The handle of the library that holds this code. */
HINSTANCE GetLibraryModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &s_moduleAnchor, &module);
    return module;
}

} // namespace

CGUIThreadInvoker::CGUIThreadInvoker(HWND owner)
{
    SetOwnerWindow(owner);
}

CGUIThreadInvoker::~CGUIThreadInvoker()
{
    SetOwnerWindow(nullptr);
}

// The load address in the name gives each library containing this code its own class, and so its
// own window procedure.
CTextString CGUIThreadInvoker::GetWindowClassName(HINSTANCE module)
{
    // Pointer-sized, so a 64-bit load address is not cut to 32 bits.
    CTextString name;
    name.Format("%lld::_GUIThreadInvokerWindow_", static_cast<long long>(reinterpret_cast<intptr_t>(module)));
    return name;
}

// Must run on the thread that created the previous window, as DestroyWindow works on no other; the
// calling thread becomes the one on which commands run.
void CGUIThreadInvoker::SetOwnerWindow(HWND owner)
{
    HWND previous = nullptr;
    {
        CScopedLock lock(m_postLock);
        previous = m_window.exchange(nullptr);
    }
    if (previous != nullptr)
    {
        // Done outside the lock: DestroyWindow sends WM_NCDESTROY at once, and ForgetWindow takes
        // the lock itself.
        DestroyWindow(previous);
    }
    if (owner == nullptr)
    {
        return;
    }
    HINSTANCE module = GetLibraryModule();
    CTextString className = GetWindowClassName(module);
    WNDCLASSA wndClass{};
    wndClass.lpfnWndProc = &CGUIThreadInvoker::WindowProcedure;
    wndClass.hInstance = module;
    wndClass.lpszClassName = className.GetText();
    // An earlier registration leaves the class usable; the result does not matter.
    CGUIWindowClassRegistry::Instance().Register(&wndClass);
    HWND window =
        CreateWindowExA(0, className.GetText(), "", WS_DISABLED, 0, 0, 0, 0, owner, nullptr, module, this);
    CScopedLock lock(m_postLock);
    m_window = window;
}

// Blocks until the command has run. If the window is missing or refuses it, an owned command is
// deleted here without running; after an answer of 1 the procedure has already deleted it.
void CGUIThreadInvoker::Send(ICommand* command, bool deleteIt)
{
    if (command == nullptr)
    {
        return;
    }
    HWND window = m_window.load();
    // The procedure answers 1 once it ran the command; 0 means it never ran.
    if (window != nullptr && IsWindow(window) &&
        SendMessageA(window, kCommandMessage, reinterpret_cast<WPARAM>(command),
                     deleteIt ? kOwned : kUnownedSend) != 0)
    {
        return;
    }
    if (deleteIt)
    {
        delete command;
    }
}

void CGUIThreadInvoker::Post(ICommand* command, bool deleteIt)
{
    if (command == nullptr)
    {
        return;
    }
    {
        // Held across both the posting and the counting. Otherwise the window's thread could take
        // the message before its count exists and drop the command as unknown.
        CScopedLock lock(m_postLock);
        HWND window = m_window.load();
        if (window != nullptr && IsWindow(window) &&
            PostMessageA(window, kCommandMessage, reinterpret_cast<WPARAM>(command),
                         deleteIt ? kOwned : kUnownedPost))
        {
            if (!deleteIt)
            {
                auto found =
                    std::find_if(m_unownedPosts.begin(), m_unownedPosts.end(),
                                 [command](const SUnownedPost& post) { return post.command == command; });
                if (found == m_unownedPosts.end())
                {
                    m_unownedPosts.push_back(SUnownedPost{command, 0, 0});
                    found = m_unownedPosts.end() - 1;
                }
                ++found->queued;
            }
            return;
        }
    }
    if (deleteIt)
    {
        delete command;
    }
}

// The messages stay in the queue and are skipped on arrival. After two posts and a Revoke, queued
// is 0 and revoked 2; a third post makes queued 1, and the first two messages are skipped while
// the third runs. A command that has already been taken for running is not stopped.
void CGUIThreadInvoker::Revoke(ICommand* command)
{
    CScopedLock lock(m_postLock);
    for (SUnownedPost& post : m_unownedPosts)
    {
        if (post.command == command)
        {
            post.revoked += post.queued;
            post.queued = 0;
        }
    }
}

bool CGUIThreadInvoker::TakeUnownedPost(ICommand* command)
{
    CScopedLock lock(m_postLock);
    auto found = std::find_if(m_unownedPosts.begin(), m_unownedPosts.end(),
                              [command](const SUnownedPost& post) { return post.command == command; });
    if (found == m_unownedPosts.end())
    {
        // Queued for a window that was replaced since: its bookkeeping is gone, and so is what it stood for.
        return false;
    }
    // Revoked posts are older than those still queued, and posted messages arrive in order, so the
    // revoked count is used up first.
    const bool revoked = found->revoked > 0;
    if (revoked)
    {
        --found->revoked;
    }
    else
    {
        --found->queued;
    }
    if (found->queued == 0 && found->revoked == 0)
    {
        m_unownedPosts.erase(found);
    }
    return !revoked;
}

void CGUIThreadInvoker::ForgetWindow(HWND hwnd)
{
    {
        CScopedLock lock(m_postLock);
        HWND expected = hwnd;
        // Clears m_window when the window went down with its owner. After SetOwnerWindow it is
        // already null, and the exchange leaves it so.
        m_window.compare_exchange_strong(expected, nullptr);
        // What stays queued for the window is dropped below, unrun.
        m_unownedPosts.clear();
    }
    MSG msg;
    // Unowned commands are removed without being touched, as their owners may have deleted them by
    // now.
    while (PeekMessageA(&msg, hwnd, kCommandMessage, kCommandMessage, PM_REMOVE))
    {
        if (msg.lParam == kOwned)
        {
            delete reinterpret_cast<ICommand*>(msg.wParam);
        }
    }
}

LRESULT CALLBACK CGUIThreadInvoker::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT ran = 0;
    switch (message)
    {
    case WM_CREATE:
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case kCommandMessage:
        if (wParam != 0 && GetWindowLongPtrA(hwnd, GWLP_USERDATA) != 0)
        {
            auto* command = reinterpret_cast<ICommand*>(wParam);
            auto* invoker = reinterpret_cast<CGUIThreadInvoker*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
            // A revoked command is compared by address and never dereferenced, so its owner may
            // delete it after Revoke.
            if (lParam == kUnownedPost && !invoker->TakeUnownedPost(command))
            {
                break;
            }
            // The invoker is not used after this call, just the command and the message's own
            // values.
            command->Run();
            if (lParam == kOwned)
            {
                delete command;
            }
            ran = 1;
        }
        break;
    case WM_NCDESTROY:
    {
        auto* invoker = reinterpret_cast<CGUIThreadInvoker*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // Cleared first, so that a command sent meanwhile from another thread is refused, not run.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (invoker != nullptr)
        {
            invoker->ForgetWindow(hwnd);
        }
        break;
    }
    default:
        break;
    }
    LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
    // Send reads this answer to learn whether the command ran, so DefWindowProcA's result must not
    // replace it.
    return message == kCommandMessage ? ran : result;
}
