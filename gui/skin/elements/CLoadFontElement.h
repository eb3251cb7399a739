#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * LOAD_FONT: the font file named by file (in the folder of the document
 * being parsed) joins the process's private fonts, once however often skins
 * that use it load, so that later elements reach it by face name; the skin
 * window releases it when the skin goes. A file that holds no font is an
 * error line.
 */
class CLoadFontElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
