#pragma once

#include "lang/model/TFunctionAdapter.h"
#include "params/I2ParamsFunction.h"
#include "params/INonModifiableSurface.h"
#include "params/ISurface.h"
#include "params/ISurfaceInfo.h"

/** The interfaces and the value of the surface adapters. */
struct SSurfaceAdapterKind
{
    typedef INonModifiableSurface NonModifiable;
    typedef ISurface Modifiable;
    typedef ISurfaceValue Value;
    typedef I2ParamsFunction Function;
    typedef ISurfaceInfo Info;
};

/** A model surface seen from the editor's thread (see TNonModifiableFunctionAdapter). */
class CNonModifiableSurfaceAdapter : public TNonModifiableFunctionAdapter<SSurfaceAdapterKind>
{
public:
    using TNonModifiableFunctionAdapter::TNonModifiableFunctionAdapter;
};
