/*
 * Joins reading, replacing and gesture framing of a curve; virtual inheritance leaves one
 * IObservable and one ICurveValue in each object.
 */
#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeControl.h"
#include "params/ICurveValueSetter.h"

class ICurve : public virtual IObservable,
               public virtual ICurveValue,
               public virtual IChangeState,
               public virtual IChangeControl,
               public virtual ICurveValueSetter
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::Curve;
};
