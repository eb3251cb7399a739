#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * SKIN, the root: configures the skin window (report settings, name,
 * author, comment, versions, background image or colour, common window
 * attributes, size, opacity and the "window.opacity" parameter), runs the
 * MODEL root's start (a SKIN takes its attributes too) and opens the
 * outermost layout. Its end resolves every binding by identifier, lays the
 * whole tree out at the origin and creates the widgets' windows in
 * document order.
 */
class CSkinElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
