#pragma once

#include "core/CListenerList.h"
#include "params/CParameter.h"

#include <cmath>

/** A parameter over a range that counts the values written into it. */
class CCountedParam : public CParameter
{
public:
    CCountedParam(float min, float max, float value)
    {
        GetModifiableInfo().SetMin(min);
        GetModifiableInfo().SetMax(max);
        CParameter::SetValue(value);
    }
    void SetValue(float value) override
    {
        ++writes;
        CParameter::SetValue(value);
    }
    int writes = 0;
};

/** A counted parameter that keeps whole numbers only, as an integer control does. */
class CWholeParam : public CCountedParam
{
public:
    using CCountedParam::CCountedParam;
    void SetValue(float value) override { CCountedParam::SetValue(std::round(value)); }
};

/**
 * A counted parameter that tells its change listeners of every write, also of
 * an equal value, and again when Tell is called: a mirror of a plug-in's
 * parameter may report one change twice, or late.
 */
class CTellingParam : public CCountedParam
{
public:
    using CCountedParam::CCountedParam;
    void SetValue(float value) override
    {
        CCountedParam::SetValue(value);
        Tell();
    }
    void Tell() { m_told.Trigger(); }
    INotifier* GetChangeNotifier() override { return &m_told; }

private:
    CListenerList m_told;
};
