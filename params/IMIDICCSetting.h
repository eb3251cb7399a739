#pragma once

#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"

#include <cstdint>

/**
 * One MIDI continuous-controller mapping: channel (1..16, 0 = any), controller
 * number (0..127), response curve number (see ResponseCurves.h) and the
 * parameter values that controller values 0 and 127 stand for. The bool value
 * is the enabled flag, notified when it changes; the other setters notify
 * nobody and do not range-check.
 */
class IMIDICCSetting : public virtual IBoolValue, public virtual IBoolValueSetter
{
public:
    virtual int32_t GetChannel() const = 0;
    virtual void SetChannel(int32_t channel) = 0;
    virtual int32_t GetNumber() const = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual int32_t GetCurve() const = 0;
    virtual void SetCurve(int32_t curve) = 0;
    virtual float GetMin() const = 0;
    virtual void SetMin(float min) = 0;
    virtual float GetMax() const = 0;
    virtual void SetMax(float max) = 0;
};
