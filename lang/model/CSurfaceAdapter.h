#pragma once

#include "lang/model/CNonModifiableSurfaceAdapter.h"

/** A model surface that the editor edits: gestures and values go to the model's thread (TFunctionAdapter). */
class CSurfaceAdapter : public TFunctionAdapter<SSurfaceAdapterKind, CNonModifiableSurfaceAdapter>
{
public:
    using TFunctionAdapter::TFunctionAdapter;
};
