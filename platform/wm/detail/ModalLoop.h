#pragma once

// The modal loop shared by the layer's modal services (menus, file dialogs,
// message boxes): it runs the GUI thread's messages while the backend shows
// the service, and returns when the backend has the answer or the owner
// window is destroyed underneath it.

#include "platform/WinTypes.h"
#include "platform/wm/ModalRequests.h"

#include <cstdint>

namespace wm
{
namespace detail
{

enum class ModalEnd
{
    Answered,
    /** The owner window was destroyed (or began its destruction) while the service was up. */
    OwnerGone,
    /** Waiting failed: nothing could ever answer (a test without a script). */
    Failed,
};

/** True on the GUI thread (or before it is known); the modal services run only there. No lock held. */
bool IsModalThread();

/**
 * GUI thread, no lock held. Dispatches the GUI thread's messages (sent,
 * posted, input, paints, timers) and waits through the backend, until the
 * backend answers the service `id` or `owner` (unless null) goes; then
 * closes the service. After OwnerGone the caller must not touch the owner.
 */
ModalEnd RunModal(uint64_t id, HWND owner, ModalAnswer* answer);

/**
 * Disables the top-level window of `owner` for a dialog's lifetime, as
 * Windows does for its owned dialogs and message boxes, and enables it again
 * when it still exists. Nothing when there is no owner or its top-level
 * window was disabled already.
 */
class CModalOwnerGuard
{
public:
    explicit CModalOwnerGuard(HWND owner);
    CModalOwnerGuard(const CModalOwnerGuard&) = delete;
    CModalOwnerGuard& operator=(const CModalOwnerGuard&) = delete;
    ~CModalOwnerGuard();

private:
    HWND m_root = nullptr;
};

/** Whether `hwnd` names a live window (not being destroyed); null counts as live, for no owner. */
bool IsLiveOwner(HWND hwnd);

} // namespace detail
} // namespace wm
