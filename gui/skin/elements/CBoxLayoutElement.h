#pragma once

#include "lang/IElementBinder.h"

#include <cstdint>

class CSkinBuilder;

/**
 * What COLUMN, ROW, LAYER_STACK and CELL share: a box container with the
 * element's width and height (each given one fixes that size, else the box
 * follows its content), margin, h_margin, v_margin, spacing, content
 * alignment and placement, nested in the open container and open for the
 * elements inside it. The element kinds differ in their orientation only.
 */
class CBoxLayoutElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;

protected:
    /** 0 row, 1 column, 2 layer stack. */
    virtual int32_t GetOrientation(const IXMLAttributeList* attributes) const = 0;
};
