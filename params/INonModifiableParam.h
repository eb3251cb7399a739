#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeState.h"
#include "params/IParamValue.h"

/** A parameter whose value is computed elsewhere: readable, observable, with edit gestures to watch. */
class INonModifiableParam : public virtual IObservable,
                            public virtual IParamValue,
                            public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::NonModifiableParam;
};
