#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * TABLE_ROW: a row of the open table, as high as its highest cell unless
 * height gives it a fixed height ("30") or a share of the table's ("25%").
 * Outside any TABLE it adds nothing.
 */
class CTableRowElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
