#pragma once

#include "lang/model/CNonModifiableCurveAdapter.h"

/** A model curve that the editor edits: gestures and values sent to the model's thread (see
 * TFunctionAdapter). */
class CCurveAdapter : public TFunctionAdapter<SCurveAdapterKind, CNonModifiableCurveAdapter>
{
public:
    using TFunctionAdapter::TFunctionAdapter;
};
