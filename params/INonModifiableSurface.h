/*
 * Lets a holder read a surface's function, hear its changes and watch its change state; it
 * declares no setter.
 */
#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeState.h"
#include "params/ISurfaceValue.h"

class INonModifiableSurface : public virtual IObservable,
                              public virtual ISurfaceValue,
                              public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::NonModifiableSurface;
};
