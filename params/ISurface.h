#pragma once

#include "params/IChangeControl.h"
#include "params/ISurfaceValueSetter.h"

class ISurface : public virtual IObservable,
                 public virtual ISurfaceValue,
                 public virtual IChangeState,
                 public virtual IChangeControl,
                 public virtual ISurfaceValueSetter
{
public:
    static constexpr const char* INTERFACE_ID = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
};
