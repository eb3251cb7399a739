/*
 * Builds a box container from an element's attributes and nests it in the open container, where it
 * takes the elements inside it. Start pushes the element's style before it reads anything and End
 * pops the element state, so the two must stay paired around the children.
 */
#include "gui/skin/elements/CBoxLayoutElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/window/CGUIBoxLayout.h"

void CBoxLayoutElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    const int32_t margin = ReadPixelAttribute(builder, attributes, "margin", 0);
    // The plain margin is the default of both sides: margin 4 with h_margin 10 gives hMargin 10
    // and vMargin 4.
    const int32_t hMargin = ReadPixelAttribute(builder, attributes, "h_margin", margin);
    const int32_t vMargin = ReadPixelAttribute(builder, attributes, "v_margin", margin);
    const int32_t spacing = ReadPixelAttribute(builder, attributes, "spacing", 0);
    auto* box = new CGUIBoxLayout(GetOrientation(attributes), width < 0 ? 0 : width, height < 0 ? 0 : height,
                                  hMargin, vMargin, spacing);
    ReadInternalAlignment(attributes, *box);
    // A dimension that is given is fixed; the others follow the content.
    box->SetAutoWidth(width < 0);
    box->SetAutoHeight(height < 0);
    // A dimension that is not given stays negative here, while the constructor above got 0 for it.
    box->SetFixedSize(SGUISize{width, height});
    builder.OpenLayout(box, ReadLayoutPlacement(builder, attributes));
}

AttributeNames CBoxLayoutElement::Attributes() const
{
    return JoinNames({StyleAttributeNames(),
                      InternalAlignmentAttributeNames(),
                      PlacementAttributeNames(),
                      {"width", "height", "margin", "h_margin", "v_margin", "spacing"}});
}

void CBoxLayoutElement::End(CSkinBuilder& builder) const
{
    builder.PopElementState();
}
