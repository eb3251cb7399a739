#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeControl.h"
#include "params/IParamValueSetter.h"

/** A parameter that can be set and edited in gestures. */
class IParam : public virtual IObservable,
               public virtual IParamValue,
               public virtual IChangeState,
               public virtual IChangeControl,
               public virtual IParamValueSetter
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::Param;
};
