/*
 * Shared element count that the list interfaces inherit virtually.
 */
#pragma once

#include <cstdint>

class ICountable
{
public:
    virtual int32_t GetCount() const = 0;
    virtual ~ICountable() = default;
};
