#pragma once

#include "platform/wm/IBackend.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace headless
{

/**
 * The backend without a windowing system: the process's monotonic clock,
 * waiting on the window manager's own queue, pixels kept in the root
 * windows' buffers where nothing shows them, a display of a fixed size, and
 * host windows that exist only as records. It mirrors what a windowing
 * system would show (the top-level windows, the cursor, capture and focus),
 * so that what the manager tells a backend can be read back. With no user
 * to answer them, its modal services end as a user closing them would end
 * them: menus dismissed, dialogs cancelled, message boxes closed. The layer
 * runs on it where no display backend is built; the test driver derives its
 * backend from it, which answers them from the test's script instead.
 */
class CHeadlessBackend : public wm::IBackend
{
public:
    static constexpr wm::DisplayMetrics kDefaultDisplay{1920, 1080};

    uint64_t Now() override;
    bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int64_t timeoutMs, const std::function<bool()>& ready) override;
    /** There are no events of its own: input comes through the manager's services. */
    int Pump(int maxEvents) override;
    wm::DisplayMetrics GetDisplayMetrics() override;
    bool FindHostWindow(void* hostWindow, RECT* clientRect) override;
    void Wake() override;
    void OnTopLevelChanged(wm::TopLevelChange change, const wm::TopLevelWindow& window) override;
    void OnCursorChanged(HCURSOR cursor) override;
    void OnCaptureChanged(HWND capture) override;
    void OnFocusChanged(HWND focus) override;
    void OnWindowAlphaChanged(HWND hwnd, BYTE alpha) override;
    void Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty) override;
    uint64_t OpenMenu(const wm::MenuRequest& request) override;
    uint64_t OpenFileDialog(const wm::FileDialogRequest& request) override;
    uint64_t OpenMessageBox(const wm::MessageBoxRequest& request) override;
    bool PollModal(uint64_t id, wm::ModalAnswer* answer) override;
    void CloseModal(uint64_t id) override;
    /** Starts the program with wm::StartDetachedProcess. */
    bool StartProcess(const std::vector<std::string>& argv) override;

    // The display it stands for.
    void SetDisplayMetrics(const wm::DisplayMetrics& metrics);
    /**
     * A window of the display that a host could hand in to open an editor,
     * with its client area in screen coordinates; the returned value is what
     * the host hands in. It lives until ResetDisplay.
     */
    void* AddHostWindow(const RECT& clientRect);

    // What it mirrors.
    /** The top-level window as last told; false for a window it does not know (a child, a destroyed one). */
    bool FindTopLevel(HWND hwnd, wm::TopLevelWindow* window) const;
    /** How many changes of this kind it was told of since ResetDisplay. */
    int CountOf(wm::TopLevelChange change) const;
    HCURSOR MirroredCursor() const { return m_cursor.load(); }
    HWND MirroredCapture() const { return m_capture.load(); }
    HWND MirroredFocus() const { return m_focus.load(); }
    /** The alpha a top-level window is shown faded by (255 for one it was never told of). */
    BYTE MirroredAlpha(HWND hwnd) const;
    int WakeCount() const { return m_wakes.load(); }
    /** How many times a root's pixels were presented. */
    int PresentCount() const { return m_presents.load(); }

    /**
     * Forgets the host windows, what it mirrors (the cursor, which the
     * manager's Reset keeps, excepted) and the modal services it shows,
     * zeroes the counts and restores the default display.
     */
    void ResetDisplay();

protected:
    /** Opens a modal service; answered at once with `answer` unless that is null. */
    uint64_t AddModal(wm::ModalKind kind, const wm::ModalAnswer* answer);
    /** The kind of the innermost open service while it waits for its answer; false when none waits. */
    bool FindWaitingModal(wm::ModalKind* kind) const;
    /** Answers the innermost open service; false when none waits. */
    bool AnswerWaitingModal(const wm::ModalAnswer& answer);

private:
    struct ModalSession
    {
        uint64_t id = 0;
        wm::ModalKind kind = wm::ModalKind::Menu;
        bool answered = false;
        wm::ModalAnswer answer;
    };

    static constexpr int kChangeKinds = static_cast<int>(wm::TopLevelChange::Resized) + 1;

    mutable std::mutex m_mutex;
    std::map<HWND, wm::TopLevelWindow> m_topLevel;
    std::map<HWND, BYTE> m_alphas;
    std::vector<RECT> m_hostWindows;
    /** Open modal services, innermost last. */
    std::vector<ModalSession> m_modals;
    uint64_t m_nextModal = 1;
    int m_changes[kChangeKinds] = {};
    std::atomic<int> m_displayWidth{kDefaultDisplay.width};
    std::atomic<int> m_displayHeight{kDefaultDisplay.height};
    std::atomic<HCURSOR> m_cursor{nullptr};
    std::atomic<HWND> m_capture{nullptr};
    std::atomic<HWND> m_focus{nullptr};
    std::atomic<int> m_wakes{0};
    std::atomic<int> m_presents{0};
};

} // namespace headless
