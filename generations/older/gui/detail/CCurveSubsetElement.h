#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

namespace older
{
/**
 * CURVE_SUBSET, the older skins' curve: two axes described by the x_ and y_
 * attributes (a number that is missing or unreadable is 0), a name and a
 * comment, registered only as a curve to read.
 */
class CCurveSubsetElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
} // namespace older
