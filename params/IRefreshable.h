#pragma once

#include <cstdint>

/** An object refreshed by a timer whose period can be set. */
class IRefreshable
{
public:
    static constexpr const char* INTERFACE_ID = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";

    virtual void SetRefreshTime(int32_t ms) = 0;
    /** The stored period in ms. */
    virtual int32_t GetRefreshTime() const = 0;
    virtual ~IRefreshable() = default;
};
