/*
 * Recovers the message of the exception being handled and prints failures to standard error.
 */
#include "core/FailureReports.h"

#include <cstdio>
#include <exception>

const char* FailureReports::CurrentMessage() noexcept
{
    try
    {
        // Rethrowing lets the handlers below match the exception's type; with none being handled,
        // this calls std::terminate.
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

void FailureReports::Report(const char* what, const char* message) noexcept
{
    std::fprintf(stderr, "Torvane Audio plug-in: %s failed: %s\n", what != nullptr ? what : "a host call",
                 message != nullptr ? message : "");
}
