#pragma once

// The host's editor thread of the X11 host tests: it runs the host's commands and calls the editor's idle.

#include "plugin/vst/VstInterface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace x11test
{

using Clock = std::chrono::steady_clock;

/** What the host's bounded waits allow: far beyond a loaded machine's slowest answer. */
constexpr auto kQuadrellHostPatience = std::chrono::seconds(30);

/**
 * A host's editor thread: it runs the host's commands (open, close, set a
 * parameter) and, while the editor is open, calls effEditIdle every 40 ms.
 * An idle call that runs a modal loop (a menu, a dialog) holds the thread
 * until the loop ends, as in a real host.
 */
class CQuadrellEditorHost
{
public:
    CQuadrellEditorHost()
    {
        s_current = this;
        m_thread = std::thread([this] { Run(); });
    }
    ~CQuadrellEditorHost()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
        s_current = nullptr;
    }
    CQuadrellEditorHost(const CQuadrellEditorHost&) = delete;
    CQuadrellEditorHost& operator=(const CQuadrellEditorHost&) = delete;

    /** Runs `command` on the editor thread and waits until it ran; false when it did not in time. */
    bool Do(std::function<void()> command)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int64_t ticket = ++m_queued;
        m_commands.push_back(std::move(command));
        m_changed.notify_all();
        return m_changed.wait_for(lock, kQuadrellHostPatience, [&] { return m_ran >= ticket; });
    }
    /** Waits until `count` more idle calls returned. */
    bool WaitForIdles(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int64_t until = m_idles + count;
        return m_changed.wait_for(lock, kQuadrellHostPatience, [&] { return m_idles >= until; });
    }
    /** Waits until the host received `opcode` (audioMasterEndEdit, ...). */
    bool WaitForCall(int32_t opcode)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kQuadrellHostPatience,
                                  [&]
                                  {
                                      return std::any_of(m_edits.begin(), m_edits.end(),
                                                         [&](const auto& call)
                                                         { return call.first == opcode; });
                                  });
    }
    /** The edit calls the host received (opcode, index), oldest first, and forgets them. */
    std::vector<std::pair<int32_t, int32_t>> TakeEdits()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::exchange(m_edits, {});
    }
    void SetEditorOpen(bool open)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = open;
    }

    static intptr_t Callback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float)
    {
        if (opcode == audioMasterVersion)
        {
            return 2400;
        }
        if ((opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit ||
             opcode == audioMasterAutomate) &&
            s_current != nullptr)
        {
            std::lock_guard<std::mutex> guard(s_current->m_mutex);
            s_current->m_edits.emplace_back(opcode, index);
            s_current->m_changed.notify_all();
            return 1;
        }
        return 0;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Clock::time_point next = Clock::now();
        while (!m_stop)
        {
            if (!m_commands.empty())
            {
                std::function<void()> command = std::move(m_commands.front());
                m_commands.pop_front();
                lock.unlock();
                command();
                lock.lock();
                ++m_ran;
                m_changed.notify_all();
                continue;
            }
            if (m_open && Clock::now() >= next)
            {
                lock.unlock();
                m_effect->dispatcher(m_effect, effEditIdle, 0, 0, nullptr, 0.0f);
                lock.lock();
                ++m_idles;
                m_changed.notify_all();
                next = Clock::now() + std::chrono::milliseconds(40);
                continue;
            }
            m_changed.wait_until(lock, m_open ? next : Clock::now() + std::chrono::seconds(1));
        }
    }

public:
    AEffect* m_effect = nullptr;

private:
    static CQuadrellEditorHost* s_current;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_commands;
    int64_t m_queued = 0;
    int64_t m_ran = 0;
    int64_t m_idles = 0;
    bool m_open = false;
    bool m_stop = false;
    std::vector<std::pair<int32_t, int32_t>> m_edits;
    std::thread m_thread;
};

inline CQuadrellEditorHost* CQuadrellEditorHost::s_current = nullptr;

} // namespace x11test
