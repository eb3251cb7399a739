#pragma once

#include "core/IClock.h"

/** The system's monotonic clock in milliseconds (std::chrono::steady_clock). */
class CSteadyClock : public IClock
{
public:
    int64_t GetTime() override;
    bool WaitForEvent(CEvent& event, int64_t timeoutMs) override;
};
