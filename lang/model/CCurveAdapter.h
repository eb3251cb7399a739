#pragma once

#include "lang/model/CNonModifiableCurveAdapter.h"

/** A model curve that the editor edits: gestures and values go to the model's thread (TFunctionAdapter). */
class CCurveAdapter : public TFunctionAdapter<SCurveAdapterKind, CNonModifiableCurveAdapter>
{
public:
    using TFunctionAdapter::TFunctionAdapter;
};
