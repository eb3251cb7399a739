/*
 * Takes the place of a display by recording what the window manager reports and answering modal
 * requests at once. Window records, alphas, host windows and modal sessions share m_mutex, while
 * the cursor, capture, focus, display size, wakes and presents are atomics used without it. A
 * modal service passes through AddModal, which stores a session, PollModal, which reads its
 * answer, and CloseModal, which removes it. A derived class can give AddModal a null answer and
 * supply one later through AnswerWaitingModal.
 */
#include "platform/headless/CHeadlessBackend.h"

#include "platform/wm/WindowManager.h"

#include <chrono>
#include <cstdint>

namespace headless
{

namespace
{

// Host windows are numbered from here, so that no id is null and none looks like a small integer.
constexpr uintptr_t kFirstHostWindow = 0x1000;

} // namespace

// Milliseconds of the steady clock, which does not jump when the system time is changed. Its epoch
// is unspecified, so only the difference between two results means anything.
uint64_t CHeadlessBackend::Now()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool CHeadlessBackend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                     int64_t timeoutMs, const std::function<bool()>& ready)
{
    // A negative timeout waits without limit. The predicate is checked under the lock before
    // sleeping and after a wakeup, so an earlier or spurious notification does no harm. The result
    // is true after a timeout too, so the caller has to look at its own state again.
    if (timeoutMs >= 0)
    {
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    else
    {
        changed.wait(lock, ready);
    }
    return true;
}

int CHeadlessBackend::Pump(int)
{
    return 0;
}

wm::DisplayMetrics CHeadlessBackend::GetDisplayMetrics()
{
    return wm::DisplayMetrics{m_displayWidth.load(), m_displayHeight.load()};
}

void CHeadlessBackend::SetDisplayMetrics(const wm::DisplayMetrics& metrics)
{
    m_displayWidth.store(metrics.width);
    m_displayHeight.store(metrics.height);
}

void* CHeadlessBackend::AddHostWindow(const RECT& clientRect)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_hostWindows.push_back(clientRect);
    // The id is the base plus the index just filled: the first window gives 0x1000, the second
    // 0x1001. FindHostWindow reverses this, so single records must not be removed or reordered.
    return reinterpret_cast<void*>(kFirstHostWindow + m_hostWindows.size() - 1);
}

bool CHeadlessBackend::FindHostWindow(void* hostWindow, RECT* clientRect)
{
    const uintptr_t id = reinterpret_cast<uintptr_t>(hostWindow);
    std::lock_guard<std::mutex> guard(m_mutex);
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // id. With two records, 0x1001 gives index 1 and 0x1002 is refused, leaving *clientRect as it
    // was.
    if (id < kFirstHostWindow || id - kFirstHostWindow >= m_hostWindows.size())
    {
        return false;
    }
    *clientRect = m_hostWindows[id - kFirstHostWindow];
    return true;
}

void CHeadlessBackend::Wake()
{
    m_wakes.fetch_add(1);
}

void CHeadlessBackend::OnTopLevelChanged(wm::TopLevelChange change, const wm::TopLevelWindow& window)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The enumerator's value is the index, so m_changes has room only as long as Resized stays the
    // last one.
    ++m_changes[static_cast<int>(change)];
    if (change == wm::TopLevelChange::Destroyed)
    {
        // The alpha goes with the record, so MirroredAlpha gives 255 again should the same handle
        // turn up later.
        m_topLevel.erase(window.hwnd);
        m_alphas.erase(window.hwnd);
    }
    else
    {
        m_topLevel[window.hwnd] = window;
    }
}

void CHeadlessBackend::OnCursorChanged(HCURSOR cursor)
{
    m_cursor.store(cursor);
}

void CHeadlessBackend::OnCaptureChanged(HWND capture)
{
    m_capture.store(capture);
}

void CHeadlessBackend::OnWindowAlphaChanged(HWND hwnd, BYTE alpha)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_alphas[hwnd] = alpha;
}

BYTE CHeadlessBackend::MirroredAlpha(HWND hwnd) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_alphas.find(hwnd);
    return found != m_alphas.end() ? found->second : 255;
}

void CHeadlessBackend::OnFocusChanged(HWND focus)
{
    m_focus.store(focus);
}

void CHeadlessBackend::Present(HWND, const uint32_t*, int, int, const RECT&)
{
    // The pixels stay in the root's buffer, where snapshots read them.
    m_presents.fetch_add(1);
}

uint64_t CHeadlessBackend::OpenMenu(const wm::MenuRequest&)
{
    // Dismissed: command 0.
    wm::ModalAnswer dismissed;
    return AddModal(wm::ModalKind::Menu, &dismissed);
}

uint64_t CHeadlessBackend::OpenFileDialog(const wm::FileDialogRequest&)
{
    // Cancelled: no path.
    wm::ModalAnswer cancelled;
    return AddModal(wm::ModalKind::FileDialog, &cancelled);
}

uint64_t CHeadlessBackend::OpenMessageBox(const wm::MessageBoxRequest&)
{
    // Closed: button 0 is none of the box's, which the layer answers as a closed box.
    wm::ModalAnswer closed;
    return AddModal(wm::ModalKind::MessageBox, &closed);
}

bool CHeadlessBackend::PollModal(uint64_t id, wm::ModalAnswer* answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const ModalSession& session : m_modals)
    {
        if (session.id == id)
        {
            // The session stays in the list after its answer is read, so polling again gives the
            // same result until CloseModal. An unknown id returns false, just like one still
            // waiting.
            if (session.answered && answer != nullptr)
            {
                *answer = session.answer;
            }
            return session.answered;
        }
    }
    return false;
}

void CHeadlessBackend::CloseModal(uint64_t id)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_modals.begin(); it != m_modals.end(); ++it)
    {
        if (it->id == id)
        {
            m_modals.erase(it);
            return;
        }
    }
}

bool CHeadlessBackend::StartProcess(const std::vector<std::string>& argv)
{
    return wm::StartDetachedProcess(argv);
}

uint64_t CHeadlessBackend::AddModal(wm::ModalKind kind, const wm::ModalAnswer* answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ModalSession session;
    // Ids start at 1 and ResetDisplay does not rewind them, so an id from before a reset matches
    // no later session.
    session.id = m_nextModal++;
    session.kind = kind;
    if (answer != nullptr)
    {
        session.answered = true;
        session.answer = *answer;
    }
    m_modals.push_back(session);
    return session.id;
}

bool CHeadlessBackend::FindWaitingModal(wm::ModalKind* kind) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only the last session counts. With a menu waiting and a message box opened over it, the box
    // is reported; once the box is answered the result is false until CloseModal removes it, and
    // then the menu is found again.
    if (m_modals.empty() || m_modals.back().answered)
    {
        return false;
    }
    *kind = m_modals.back().kind;
    return true;
}

bool CHeadlessBackend::AnswerWaitingModal(const wm::ModalAnswer& answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_modals.empty() || m_modals.back().answered)
    {
        return false;
    }
    m_modals.back().answered = true;
    m_modals.back().answer = answer;
    return true;
}

bool CHeadlessBackend::FindTopLevel(HWND hwnd, wm::TopLevelWindow* window) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_topLevel.find(hwnd);
    if (found == m_topLevel.end())
    {
        return false;
    }
    *window = found->second;
    return true;
}

int CHeadlessBackend::CountOf(wm::TopLevelChange change) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_changes[static_cast<int>(change)];
}

void CHeadlessBackend::ResetDisplay()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_topLevel.clear();
        m_alphas.clear();
        m_hostWindows.clear();
        m_modals.clear();
        for (int& count : m_changes)
        {
            count = 0;
        }
    }
    SetDisplayMetrics(kDefaultDisplay);
    m_capture.store(nullptr);
    m_focus.store(nullptr);
    m_wakes.store(0);
    m_presents.store(0);
}

} // namespace headless
