#pragma once

#include "params/IChangeControl.h"
#include "plugin/INonModifiableCurveEntry.h"

/** A curve entry whose change gestures can be framed. */
class ICurveEntry : public virtual INonModifiableCurveEntry, public virtual IChangeControl
{
};
