#pragma once

#include "gui/skin/elements/CBoxLayoutElement.h"

/** COLUMN: a box whose items stand one above the other. */
class CColumnElement : public CBoxLayoutElement
{
protected:
    int32_t GetOrientation(const IXMLAttributeList*) const override { return 1; }
};
