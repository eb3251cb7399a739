/*
 * Lets a caller set a bool without reading it back.
 */
#pragma once

class IBoolValueSetter
{
public:
    virtual void SetValue(bool value) = 0;
    virtual ~IBoolValueSetter() = default;
};
