/*
 * Adds to the shared box element an orientation read from layout_type, where a missing or unknown
 * value gives a column.
 */
#include "gui/skin/elements/CCellElement.h"

#include "lang/XMLAttributeReaders.h"

int32_t CCellElement::GetOrientation(const IXMLAttributeList* attributes) const
{
    if (AttributeEquals(attributes, "layout_type", "row"))
    {
        return 0;
    }
    return AttributeEquals(attributes, "layout_type", "layer_stack") ? 2 : 1;
}

AttributeNames CCellElement::Attributes() const
{
    return JoinNames({CBoxLayoutElement::Attributes(), {"layout_type"}});
}
