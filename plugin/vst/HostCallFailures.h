#pragma once
#include "core/FailureReports.h"

#include <cstdint>

/**
 * The host boundary answers a call that threw as if it had failed softly; it
 * says why on standard error, one line per failure: the call and the
 * exception's message (FailureReports). Any thread; never throws.
 */
namespace HostCallFailures = FailureReports;

/** The kinds of host call: the dispatcher's opcodes are kinds 0..kOpcodes-1; the other entry points follow.
 */
struct SHostCallKinds
{
    static constexpr int32_t kOpcodes = 128;
    enum EEntry : int32_t
    {
        kProcess = kOpcodes,
        kProcessReplacing,
        kSetParameter,
        kGetParameter,
        kKinds
    };
};

/** The kinds of host call one effect has reported a failure of, so that each is reported once. */
class CHostCallFailureSet : public SHostCallKinds, public TFailureKinds<SHostCallKinds::kKinds>
{
};
