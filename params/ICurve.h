#pragma once

#include "params/IChangeControl.h"
#include "params/ICurveValueSetter.h"

class ICurve : public virtual IObservable,
               public virtual ICurveValue,
               public virtual IChangeState,
               public virtual IChangeControl,
               public virtual ICurveValueSetter
{
public:
    static constexpr const char* INTERFACE_ID = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
};
