#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * TABLE: a table container (margin, h_margin, v_margin, spacing, h_spacing,
 * v_spacing, content alignment, width and height as for the boxes) whose
 * rows TABLE_ROW adds; the elements nested in a row are its cells.
 */
class CTableElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
