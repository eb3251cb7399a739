#pragma once

/**
 * Windows, skins, message boxes and the editor's record are touched on the
 * GUI thread only: the thread on which the toolkit's windows live (it
 * becomes the GUI thread as it attaches the first window and stays so until
 * the last one is gone). Debug builds check it where such an object is
 * touched (GUI_THREAD_ONLY at the top of the function); a call on another
 * thread fails loudly: one line on standard error, then abort. A build a
 * host loads (without DEBUG_CHECKS) checks nothing.
 */
namespace GUIThreadCheck
{
/** A window was attached on the calling thread, which is (or becomes) the GUI thread. */
void EnterWindow() noexcept;
/** A window attached by EnterWindow is gone. */
void LeaveWindow() noexcept;
/** Whether the calling thread may touch GUI objects: it is the GUI thread, or no window lives. Any thread. */
bool OnGUIThread() noexcept;
/** A GUI-thread function was called on another thread: what the handler does, by default the line and abort.
 */
void Fail(const char* function) noexcept;

using Handler = void (*)(const char* function);
/** For tests: what a failure does instead (null: the default); returns the previous handler. */
Handler SetFailureHandler(Handler handler) noexcept;
} // namespace GUIThreadCheck

#ifndef DEBUG_CHECKS
#define GUI_THREAD_ONLY() static_cast<void>(0)
#else
#define GUI_THREAD_ONLY()                                                                                    \
    (GUIThreadCheck::OnGUIThread() ? static_cast<void>(0) : GUIThreadCheck::Fail(__func__))
#endif
