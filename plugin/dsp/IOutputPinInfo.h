#pragma once

/** One audio output of a module: its name (may be null). */
class IOutputPinInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual ~IOutputPinInfo() = default;
};
