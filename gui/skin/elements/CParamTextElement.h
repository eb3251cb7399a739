#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * PARAM_TEXT: the formatted value of param_id (read-only) in a label with
 * the inherited font and colour, the label and value format attributes,
 * sized to its text unless width and height fix it.
 */
class CParamTextElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * PARAM_TEXT_CONTROL: a PARAM_TEXT that also edits param_id by dragging,
 * keys and numeric entry, with a text colour per state (text_color_disabled,
 * _hover, _focus, _pushed), pixel_range, orientation and the drag control
 * attributes.
 */
class CParamTextControlElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
