#pragma once

#include <cstdint>

/** One audio input of a module: its name (may be null) and a flag that is stored and copied only. */
class IInputPinInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual uint8_t GetFlag() const = 0;
    virtual ~IInputPinInfo() = default;
};
