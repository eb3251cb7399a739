#pragma once

#include "gui/skin/elements/CBoxLayoutElement.h"

/** ROW: a box whose items stand side by side. */
class CRowElement : public CBoxLayoutElement
{
protected:
    int32_t GetOrientation(const IXMLAttributeList*) const override { return 0; }
};
