#pragma once

#include "gui/skin/elements/CBoxLayoutElement.h"

/** CELL: a box whose orientation its layout_type names: "row", "layer_stack", else a column. */
class CCellElement : public CBoxLayoutElement
{
public:
    AttributeNames Attributes() const override;

protected:
    int32_t GetOrientation(const IXMLAttributeList* attributes) const override;
};
