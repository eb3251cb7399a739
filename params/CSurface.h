#pragma once

#include "params/CNonModifiableSurface.h"
#include "params/ISurface.h"

/** A surface that can be set (every SetValue notifies) and edited in gestures. */
class CSurface : public CNonModifiableSurface, public virtual ISurface
{
public:
    CSurface() = default;

    void SetValue(const I2ParamsFunction* function) override { StoreValue(function); }
    void BeginChange() override { StartChange(); }
    void EndChange() override { FinishChange(); }
};
