#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

namespace older
{
/**
 * PARAM_CONNECTION of the older and early-2007 skins: the earlier two-way
 * connection (early2007::CParamConnection) between the parameters `id1` and
 * `id2`, with no relative mode and no switch for its correction.
 */
class CParamConnectionElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
} // namespace older
