#pragma once

#include <atomic>
#include <cstdint>

/**
 * What catches an exception so that it never ends the host's process (the
 * host boundary, the worker thread, the timers) says why on standard error,
 * one line per failure: what failed and the exception's message. Any thread;
 * never throws.
 */
namespace FailureReports
{
/** Inside a catch block: the message of the exception being handled. */
const char* CurrentMessage() noexcept;
/** Writes the line for `what`. */
void Report(const char* what, const char* message) noexcept;
} // namespace FailureReports

/** The kinds of failure (0 to Kinds - 1) one part has reported, so that each is reported once. Any thread. */
template <int32_t Kinds> class TFailureKinds
{
public:
    /**
     * Inside a catch block: reports the failure of `what` (of `kind`; an
     * unknown kind counts as the last) unless one of that kind was already.
     */
    void ReportCurrent(int32_t kind, const char* what) noexcept
    {
        if (kind < 0 || kind >= Kinds)
        {
            kind = Kinds - 1;
        }
        const uint64_t bit = uint64_t{1} << (kind % 64);
        if ((m_reported[kind / 64].fetch_or(bit) & bit) != 0)
        {
            return;
        }
        FailureReports::Report(what, FailureReports::CurrentMessage());
    }

private:
    std::atomic<uint64_t> m_reported[(Kinds + 63) / 64] = {};
};
