#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** MODEL: the root: refresh times of the objects registered before parsing, the model's name and "alive" at
 * its start; links resolved, persistent and exposed objects stored at its end. */
class CModelRootElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CModelBuilder& builder) const override;
};
