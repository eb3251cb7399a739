/*
 * Decides what happens when the GUI thread would otherwise block, so that a test goes on or fails
 * instead of hanging. Tests queue steps in m_steps, and WaitForEvents takes them from the front:
 * for a waiting modal service first, then, on the virtual clock, as idle actions. m_mutex guards
 * the steps, the recorded requests and the failure handler, while the clock's flags and limits are
 * atomics. The lock passed to WaitForEvents is held on entry and on return, but released around
 * scripted actions and failure reports, because those run the test's own code.
 */
#include "platform/headless/driver/detail/CHeadlessTestBackend.h"
#include "platform/wm/Immortal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace headless
{
namespace detail
{

CHeadlessTestBackend& CHeadlessTestBackend::Get()
{
    // Deliberately leaked, like the window manager it serves.
    static CHeadlessTestBackend* backend = wm::Immortal(new CHeadlessTestBackend);
    return *backend;
}

// Two flags choose among three sources: the base class's clock, the external functions, or
// m_virtualNow. m_external counts only while m_virtual is set.
uint64_t CHeadlessTestBackend::Now()
{
    if (m_virtual.load())
    {
        return m_external.load() ? m_externalNow() : m_virtualNow.load();
    }
    return CHeadlessBackend::Now();
}

// The value is passed on as given, without comparing it with the present time, so the caller must
// keep time from running backwards.
void CHeadlessTestBackend::SetVirtualNow(uint64_t now)
{
    if (m_external.load())
    {
        m_externalMoveTo(now);
        return;
    }
    m_virtualNow.store(now);
}

void CHeadlessTestBackend::UseExternalClock(std::function<uint64_t()> now,
                                            std::function<void(uint64_t)> moveTo)
{
    // Switched off while the functions are replaced, so that Now does not call a half-replaced
    // pair. It goes on again only if both are non-empty; with one missing, m_virtualNow is used.
    m_external.store(false);
    m_externalNow = std::move(now);
    m_externalMoveTo = std::move(moveTo);
    m_external.store(m_externalNow && m_externalMoveTo);
}

namespace
{

const char* NameOf(wm::ModalKind kind)
{
    switch (kind)
    {
    case wm::ModalKind::Menu:
        return "popup menu";
    case wm::ModalKind::FileDialog:
        return "file dialog";
    case wm::ModalKind::MessageBox:
        return "message box";
    }
    return "modal service";
}

} // namespace

bool CHeadlessTestBackend::HasStep()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_steps.empty();
}

// The step leaves the queue before it runs, so an action may queue further steps, which go to the
// end.
bool CHeadlessTestBackend::TakeStep(Step* step)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_steps.empty())
    {
        return false;
    }
    *step = std::move(m_steps.front());
    m_steps.pop_front();
    return true;
}

bool CHeadlessTestBackend::StepForModal(std::unique_lock<std::mutex>& lock, wm::ModalKind waiting)
{
    Step step;
    std::string failure;
    // m_mutex is taken here while the caller's lock is held. Code that holds m_mutex must
    // therefore not wait for that lock, or the two could deadlock.
    if (!TakeStep(&step))
    {
        failure = std::string("a ") + NameOf(waiting) + " is up, but the script holds nothing more to do";
    }
    else if (step.action)
    {
        // The action may call back into code that needs this lock. Clearing the function before
        // relocking also destroys its captured objects while the lock is free.
        lock.unlock();
        step.action();
        step.action = nullptr;
        lock.lock();
        return true;
    }
    else if (step.answers != waiting)
    {
        // The step that does not fit has already been taken, so it is lost to later waits.
        failure = std::string("the script's next step answers a ") + NameOf(step.answers) + ", but a " +
                  NameOf(waiting) + " is up";
    }
    else
    {
        AnswerWaitingModal(step.answer);
        return true;
    }
    // Fail must be entered without locks, as the handler is free to call back.
    lock.unlock();
    Fail(failure.c_str());
    lock.lock();
    return false;
}

bool CHeadlessTestBackend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                         int64_t timeoutMs, const std::function<bool()>& ready)
{
    // A modal service that waits for its user takes the script's next step, on either clock.
    wm::ModalKind waiting;
    if (FindWaitingModal(&waiting))
    {
        return StepForModal(lock, waiting);
    }
    // On the real clock, idle actions stay queued here; they run only while a modal service waits.
    if (!m_virtual.load())
    {
        return CHeadlessBackend::WaitForEvents(lock, changed, timeoutMs, ready);
    }
    // Virtual time: the test's script acts first, then time jumps to the
    // next timer; only then is another thread given a bounded chance.
    Step step;
    if (TakeStep(&step))
    {
        // An empty action marks an answer, and no modal service was found above to receive it.
        if (!step.action)
        {
            std::string failure =
                std::string("the script's next step answers a ") + NameOf(step.answers) + ", but none is up";
            lock.unlock();
            Fail(failure.c_str());
            lock.lock();
            return false;
        }
        lock.unlock();
        step.action();
        step.action = nullptr;
        lock.lock();
        return true;
    }
    if (timeoutMs >= 0)
    {
        m_virtualNow.fetch_add(static_cast<uint64_t>(timeoutMs));
        return true;
    }
    // Reached only with a negative timeout, when there is no moment to jump to. The limit is real
    // time, as other threads run in real time. The predicate is checked once more at the deadline,
    // so even a limit of 0 accepts an event that is already there.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_stallTimeoutMs.load());
    if (changed.wait_until(lock, deadline, [&] { return ready() || HasStep(); }))
    {
        return true;
    }
    lock.unlock();
    Fail("the GUI thread waits for a message, but nothing is scripted, no timer runs and no other thread "
         "posted in time");
    lock.lock();
    return false;
}

uint64_t CHeadlessTestBackend::OpenMenu(const wm::MenuRequest& request)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_askedMenus.push_back(request);
    }
    return AddModal(wm::ModalKind::Menu, nullptr);
}

uint64_t CHeadlessTestBackend::OpenFileDialog(const wm::FileDialogRequest& request)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_askedFileDialogs.push_back(request);
    }
    return AddModal(wm::ModalKind::FileDialog, nullptr);
}

uint64_t CHeadlessTestBackend::OpenMessageBox(const wm::MessageBoxRequest& request)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_askedMessageBoxes.push_back(request);
    }
    return AddModal(wm::ModalKind::MessageBox, nullptr);
}

bool CHeadlessTestBackend::StartProcess(const std::vector<std::string>& argv)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Recorded before the result is decided, so a start made to fail still shows up in the list.
    m_startedProcesses.push_back(argv);
    return !m_failProcessStarts.load();
}

void CHeadlessTestBackend::Reset()
{
    // Destroyed outside the lock: a scripted action may own objects whose destructors call back.
    std::deque<Step> steps;
    std::function<void(const char*)> failureHandler;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        steps.swap(m_steps);
        failureHandler.swap(m_failureHandler);
        m_askedMenus.clear();
        m_askedFileDialogs.clear();
        m_askedMessageBoxes.clear();
        m_startedProcesses.clear();
    }
    m_failProcessStarts.store(false);
    // Cleared before the functions are emptied, since calling an empty std::function throws.
    m_external.store(false);
    m_externalNow = nullptr;
    m_externalMoveTo = nullptr;
    // Set before the virtual clock is switched on, so a switch from the real clock does not expose
    // the time left by an earlier test.
    m_virtualNow.store(0);
    m_virtual.store(true);
    m_stallTimeoutMs.store(5000);
    ResetDisplay();
}

// Changes the flag alone: the virtual time and any external functions stay as they were.
void CHeadlessTestBackend::SetVirtualClock(bool on)
{
    m_virtual.store(on);
}

void CHeadlessTestBackend::AddIdleAction(std::function<void()> action)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Step step;
    // An empty function would make the step look like an answer, so a no-op takes its place.
    step.action = action ? std::move(action) : [] {};
    m_steps.push_back(std::move(step));
}

// The action stays empty, which is how the step is recognized as an answer when it is taken.
void CHeadlessTestBackend::AddAnswer(wm::ModalKind kind, const wm::ModalAnswer& answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Step step;
    step.answers = kind;
    step.answer = answer;
    m_steps.push_back(std::move(step));
}

// A running action is not counted, because its step was removed before it started.
int CHeadlessTestBackend::PendingSteps()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_steps.size());
}

// Returns a copy made under the lock, so the caller's list stays unchanged when more requests are
// recorded.
std::vector<wm::MenuRequest> CHeadlessTestBackend::AskedMenus()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_askedMenus;
}

std::vector<wm::FileDialogRequest> CHeadlessTestBackend::AskedFileDialogs()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_askedFileDialogs;
}

std::vector<wm::MessageBoxRequest> CHeadlessTestBackend::AskedMessageBoxes()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_askedMessageBoxes;
}

std::vector<std::vector<std::string>> CHeadlessTestBackend::StartedProcesses()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_startedProcesses;
}

void CHeadlessTestBackend::SetFailureHandler(std::function<void(const char*)> handler)
{
    // Declared before the guard and so destroyed after it: the old handler's captured objects go
    // away with m_mutex already released.
    std::function<void(const char*)> previous;
    std::lock_guard<std::mutex> guard(m_mutex);
    previous.swap(m_failureHandler);
    m_failureHandler = std::move(handler);
}

void CHeadlessTestBackend::Fail(const char* reason)
{
    std::function<void(const char*)> handler;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Copied so that the call happens without m_mutex; the handler may then queue steps or
        // replace itself. If it returns, so does Fail, and the caller has to report the failure
        // onward.
        handler = m_failureHandler;
    }
    if (handler)
    {
        handler(reason);
        return;
    }
    std::fprintf(stderr, "headless backend: %s\n", reason);
    std::abort();
}

} // namespace detail
} // namespace headless
