#pragma once

#include "gui/skin/elements/CBoxLayoutElement.h"

/** LAYER_STACK: a box whose items lie on top of each other. */
class CLayerStackElement : public CBoxLayoutElement
{
protected:
    int32_t GetOrientation(const IXMLAttributeList*) const override { return 2; }
};
