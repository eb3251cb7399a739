#pragma once

class IParamFunction;

/** Replaces the function of a curve entry. */
class ICurveEntryValueSetter
{
public:
    /** Stores a copy of the function (the caller keeps its own); null is ignored. */
    virtual void SetValue(const IParamFunction* function) = 0;
    virtual ~ICurveEntryValueSetter() = default;
};
