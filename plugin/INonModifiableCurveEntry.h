#pragma once

#include "params/IChangeState.h"
#include "plugin/ICurveEntryValue.h"

/** A curve entry with its change state, as readers see it. */
class INonModifiableCurveEntry : public virtual ICurveEntryValue, public virtual IChangeState
{
};
