/*
 * Opens a table layout for the elements nested in it and closes it again. Start pushes the style,
 * the table and the layout in that order; the rows then reach the table through the builder, and
 * End takes the pushed state back.
 */
#include "gui/skin/elements/CTableElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/window/CGUITableLayout.h"

void CTableElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    // The general value is the default for both directions: margin 4 with h_margin 10 gives 10
    // horizontally and 4 vertically.
    const int32_t margin = ReadPixelAttribute(builder, attributes, "margin", 0);
    const int32_t hMargin = ReadPixelAttribute(builder, attributes, "h_margin", margin);
    const int32_t vMargin = ReadPixelAttribute(builder, attributes, "v_margin", margin);
    const int32_t spacing = ReadPixelAttribute(builder, attributes, "spacing", 0);
    const int32_t hSpacing = ReadPixelAttribute(builder, attributes, "h_spacing", spacing);
    const int32_t vSpacing = ReadPixelAttribute(builder, attributes, "v_spacing", spacing);
    auto* table = new CGUITableLayout(0, 0, hMargin, vMargin, hSpacing, vSpacing);
    builder.PushTable(table);
    ReadInternalAlignment(attributes, *table);
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    // A negative size means the dimension is automatic, so width 200 without a height fixes only
    // the width.
    table->SetAutoWidth(width < 0);
    table->SetAutoHeight(height < 0);
    table->SetFixedSize(SGUISize{width, height});
    builder.OpenLayout(table, ReadLayoutPlacement(builder, attributes));
}

AttributeNames CTableElement::Attributes() const
{
    return JoinNames({StyleAttributeNames(),
                      InternalAlignmentAttributeNames(),
                      PlacementAttributeNames(),
                      {"margin", "h_margin", "v_margin", "spacing", "h_spacing", "v_spacing"}});
}

void CTableElement::End(CSkinBuilder& builder) const
{
    // Without this pop a later TABLE_ROW outside the element would still find this table.
    builder.PopTable();
    builder.PopElementState();
}
