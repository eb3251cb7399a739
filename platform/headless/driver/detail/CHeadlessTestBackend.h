#pragma once

#include "platform/headless/CHeadlessBackend.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace headless
{
namespace detail
{

/**
 * The backend of the tests: the headless backend with a clock that is
 * virtual after Reset and moves only when told, a script of steps (actions,
 * and answers to the modal services) taken when the GUI thread would block,
 * a record of what the modal services and the shell were asked, and a
 * failure instead of a hang when nothing can ever arrive.
 */
class CHeadlessTestBackend : public CHeadlessBackend
{
public:
    /** The process's one instance; never destroyed. */
    static CHeadlessTestBackend& Get();

    uint64_t Now() override;
    bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int64_t timeoutMs, const std::function<bool()>& ready) override;
    /** Recorded, and left waiting for the script's answer. */
    uint64_t OpenMenu(const wm::MenuRequest& request) override;
    uint64_t OpenFileDialog(const wm::FileDialogRequest& request) override;
    uint64_t OpenMessageBox(const wm::MessageBoxRequest& request) override;
    /** Recorded; nothing is started. True unless starts were made to fail. */
    bool StartProcess(const std::vector<std::string>& argv) override;

    /** Virtual clock at 0, empty script and records, the default failure handler and stall timeout, a reset
     * display, programs that start. */
    void Reset();
    void SetVirtualClock(bool on);
    bool IsVirtualClock() const { return m_virtual.load(); }
    /** Moves the virtual time (the external clock's, when one is in use). */
    void SetVirtualNow(uint64_t now);
    /** Virtual time read and moved through these functions; empty ones return to the backend's own. */
    void UseExternalClock(std::function<uint64_t()> now, std::function<void(uint64_t)> moveTo);
    void AddIdleAction(std::function<void()> action);
    void AddAnswer(wm::ModalKind kind, const wm::ModalAnswer& answer);
    int PendingSteps();
    std::vector<wm::MenuRequest> AskedMenus();
    std::vector<wm::FileDialogRequest> AskedFileDialogs();
    std::vector<wm::MessageBoxRequest> AskedMessageBoxes();
    std::vector<std::vector<std::string>> StartedProcesses();
    void FailProcessStarts() { m_failProcessStarts.store(true); }
    void SetFailureHandler(std::function<void(const char*)> handler);
    void SetStallTimeout(int ms) { m_stallTimeoutMs.store(ms); }
    /** Reports a test that would hang or storm; the default handler prints and aborts. No lock may be held.
     */
    void Fail(const char* reason);

private:
    struct Step
    {
        /** An action; empty for an answer. */
        std::function<void()> action;
        wm::ModalKind answers = wm::ModalKind::Menu;
        wm::ModalAnswer answer;
    };

    bool HasStep();
    bool TakeStep(Step* step);
    /** Runs the next step for the modal service that waits; false (after failing the test) when none fits. */
    bool StepForModal(std::unique_lock<std::mutex>& lock, wm::ModalKind waiting);

    std::atomic<bool> m_virtual{false};
    std::atomic<uint64_t> m_virtualNow{0};
    // Set only while no other thread reads the clock (see headless::UseExternalClock).
    std::atomic<bool> m_external{false};
    std::function<uint64_t()> m_externalNow;
    std::function<void(uint64_t)> m_externalMoveTo;
    std::atomic<int> m_stallTimeoutMs{5000};
    std::atomic<bool> m_failProcessStarts{false};
    std::mutex m_mutex;
    std::deque<Step> m_steps;
    std::vector<wm::MenuRequest> m_askedMenus;
    std::vector<wm::FileDialogRequest> m_askedFileDialogs;
    std::vector<wm::MessageBoxRequest> m_askedMessageBoxes;
    std::vector<std::vector<std::string>> m_startedProcesses;
    std::function<void(const char*)> m_failureHandler;
};

} // namespace detail
} // namespace headless
