#pragma once

#include "core/CCriticalSection.h"
#include "core/CTextString.h"
#include "core/IInvoker.h"
#include "platform/WinUser.h"

#include <atomic>
#include <cstdint>
#include <vector>

/**
 * Runs commands on the GUI thread: a hidden, disabled window owned by the
 * owner window receives a private message carrying the command, and its
 * procedure runs the command on the thread that created it.
 *
 * Made, re-owned and destroyed on the GUI thread; Send and Post from any
 * thread. A command never runs once the hidden window is gone: commands
 * still queued for it are deleted (when owned) without running, and a caller
 * blocked in Send is released.
 */
class CGUIThreadInvoker : public IInvoker
{
public:
    /**
     * The private message: wParam the command, lParam 1 when the window procedure deletes it, 2 for a post
     * it does not own (counted, so that it can be revoked), 0 for a send it does not own.
     */
    static constexpr UINT kCommandMessage = WM_APP + 1;

    /** Creates the hidden window when `owner` is not null. */
    explicit CGUIThreadInvoker(HWND owner);
    CGUIThreadInvoker(const CGUIThreadInvoker&) = delete;
    CGUIThreadInvoker& operator=(const CGUIThreadInvoker&) = delete;
    ~CGUIThreadInvoker() override;

    /** A window: (re)creates the hidden window owned by it. Null: destroys the hidden window. */
    void SetOwnerWindow(HWND owner);
    /** The hidden window, null when there is none. */
    HWND GetWindow() const { return m_window.load(); }

    /** Runs the command on the GUI thread and returns after it ran; without window the command is dropped. */
    void Send(ICommand* command, bool deleteIt) override;
    /** Queues the command for the GUI thread; without window the command is dropped. */
    void Post(ICommand* command, bool deleteIt) override;
    void Revoke(ICommand* command) override;

    /** The hidden window's class name for the library loaded at `module`: its handle in signed decimal, then
     * "::_GUIThreadInvokerWindow_". */
    static CTextString GetWindowClassName(HINSTANCE module);

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    /** The hidden window goes: no post reaches it any more, and what is queued for it is deleted. */
    void ForgetWindow(HWND hwnd);
    /** A post that the invoker does not own arrives: false when it was revoked and must not run. */
    bool TakeUnownedPost(ICommand* command);

    /**
     * The queued posts of commands that the invoker does not own, each command once, with how many of its
     * next arrivals were revoked (they come first: the queue keeps its order). Under the post lock.
     */
    struct SUnownedPost
    {
        ICommand* command;
        int32_t queued;
        int32_t revoked;
    };
    std::vector<SUnownedPost> m_unownedPosts;

    /** Held while posting and while the window is forgotten, so no post slips in behind the clean-up. */
    CCriticalSection m_postLock;
    std::atomic<HWND> m_window{nullptr};
};
