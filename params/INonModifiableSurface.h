#pragma once

#include "params/IChangeState.h"
#include "params/ISurfaceValue.h"

class INonModifiableSurface : public virtual IObservable,
                              public virtual ISurfaceValue,
                              public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
};
