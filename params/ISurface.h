/*
 * Joins reading, observing, gesture control and setting of a surface; virtual inheritance leaves
 * one IObservable shared by the value and setter sides.
 */
#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeControl.h"
#include "params/ISurfaceValueSetter.h"

class ISurface : public virtual IObservable,
                 public virtual ISurfaceValue,
                 public virtual IChangeState,
                 public virtual IChangeControl,
                 public virtual ISurfaceValueSetter
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::Surface;
};
