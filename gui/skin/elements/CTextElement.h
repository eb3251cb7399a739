#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * TEXT: a static label (value) in the inherited font and colour with the
 * label attributes, sized to its text; a given width wraps it (with
 * word_break) and stays, a given height stays, and the label follows its
 * text in the dimensions not given.
 */
class CTextElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
