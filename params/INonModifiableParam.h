#pragma once

#include "params/IChangeState.h"
#include "params/IParamValue.h"

/** A parameter whose value is computed elsewhere: readable, observable, with edit gestures to watch. */
class INonModifiableParam : public virtual IObservable,
                            public virtual IParamValue,
                            public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
};
