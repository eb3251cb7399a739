#pragma once

#include "lang/model/TFunctionAdapter.h"
#include "params/ICurve.h"
#include "params/ICurveInfo.h"
#include "params/INonModifiableCurve.h"
#include "params/IParamFunction.h"

/** The interfaces and the value of the curve adapters. */
struct SCurveAdapterKind
{
    typedef INonModifiableCurve NonModifiable;
    typedef ICurve Modifiable;
    typedef ICurveValue Value;
    typedef IParamFunction Function;
    typedef ICurveInfo Info;
};

/** A model curve seen from the editor's thread (see TNonModifiableFunctionAdapter). */
class CNonModifiableCurveAdapter : public TNonModifiableFunctionAdapter<SCurveAdapterKind>
{
public:
    using TNonModifiableFunctionAdapter::TNonModifiableFunctionAdapter;
};
