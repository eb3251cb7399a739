/*
 * Words the exception being handled and prints it, for a failure set just once per kind of call.
 */
#include "plugin/vst/HostCallFailures.h"

#include <cstdio>
#include <exception>

const char* HostCallFailures::CurrentMessage() noexcept
{
    try
    {
        // Rethrows to learn the type, so this must run inside a catch handler; otherwise the
        // program terminates.
        throw;
    }
    catch (const std::exception& exception)
    {
        // The exception stays alive while the caller's handler runs.
        return exception.what();
    }
    catch (...)
    {
        return "an exception of unknown type";
    }
}

void HostCallFailures::Report(const char* call, const char* message) noexcept
{
    std::fprintf(stderr, "Torvane Audio plug-in: %s failed: %s\n", call != nullptr ? call : "a host call",
                 message != nullptr ? message : "");
}

void CHostCallFailureSet::ReportCurrent(int32_t kind, const char* call) noexcept
{
    if (kind < 0 || kind >= kKinds)
        kind = kKinds - 1;
    // Kind 130, for example, is bit 2 of word 2.
    const uint64_t bit = uint64_t{1} << (kind % 64);
    // fetch_or returns the old word, so of several racing threads one reports.
    if ((m_reported[kind / 64].fetch_or(bit) & bit) != 0)
        return;
    HostCallFailures::Report(call, HostCallFailures::CurrentMessage());
}
