#pragma once

#include "params/IChangeState.h"
#include "params/ICurveValue.h"

class INonModifiableCurve : public virtual IObservable,
                            public virtual ICurveValue,
                            public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
};
