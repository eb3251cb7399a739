#pragma once

#include <cstdint>

class IInputPinInfo;
class IOutputPinInfo;

/** The audio inputs and outputs of a module. Indexes are not checked. */
class IPinsInfo
{
public:
    virtual int32_t GetInputCount() const = 0;
    virtual int32_t GetOutputCount() const = 0;
    virtual const IInputPinInfo* GetInput(int32_t index) const = 0;
    virtual const IOutputPinInfo* GetOutput(int32_t index) const = 0;
    virtual ~IPinsInfo() = default;
};
