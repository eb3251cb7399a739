#pragma once

#include "lang/model/CNonModifiableSurfaceAdapter.h"

/** A model surface that the editor edits: gestures and values sent to the model's thread (see
 * TFunctionAdapter). */
class CSurfaceAdapter : public TFunctionAdapter<SSurfaceAdapterKind, CNonModifiableSurfaceAdapter>
{
public:
    using TFunctionAdapter::TFunctionAdapter;
};
