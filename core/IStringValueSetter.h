/*
 * Lets a caller set a text without reading it back.
 */
#pragma once

class IStringValueSetter
{
public:
    virtual void SetValue(const char* value) = 0;
    virtual ~IStringValueSetter() = default;
};
