/*
 * Joins a curve's value, its change notifier and its change state in one interface, adding no
 * setter of its own.
 */
#pragma once
#include "core/RegistryInterfaceIds.h"

#include "params/IChangeState.h"
#include "params/ICurveValue.h"

class INonModifiableCurve : public virtual IObservable,
                            public virtual ICurveValue,
                            public virtual IChangeState
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::NonModifiableCurve;
};
