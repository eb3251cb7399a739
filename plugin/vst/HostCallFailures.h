#pragma once
#include <atomic>
#include <cstdint>

/**
 * The host boundary answers a call that threw as if it had failed softly; it
 * says why on standard error, one line per failure: the call and the
 * exception's message. Any thread; never throws.
 */
namespace HostCallFailures
{
/** Inside a catch block: the message of the exception being handled. */
const char* CurrentMessage() noexcept;
/** Writes the line for `call`. */
void Report(const char* call, const char* message) noexcept;
} // namespace HostCallFailures

/** The kinds of host call one effect has reported a failure of, so that each is reported once. */
class CHostCallFailureSet
{
public:
    /** The dispatcher's opcodes are kinds 0..kOpcodes-1; the other entry points follow. */
    static constexpr int32_t kOpcodes = 128;
    enum EEntry : int32_t
    {
        kProcess = kOpcodes,
        kProcessReplacing,
        kSetParameter,
        kGetParameter,
        kKinds
    };

    /** Inside a catch block: reports the failure of `call` (of `kind`) unless one of that kind was already.
     */
    void ReportCurrent(int32_t kind, const char* call) noexcept;

private:
    std::atomic<uint64_t> m_reported[(kKinds + 63) / 64] = {};
};
