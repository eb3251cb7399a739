/*
 * Adds a row to the table that the enclosing TABLE element pushed on the builder, reading its
 * height as a share, a fixed size or neither.
 */
#include "gui/skin/elements/CTableRowElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/window/CGUITableLayout.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"

#include <algorithm>
#include <cstring>

void CTableRowElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    CGUITableLayout* table = builder.GetTable();
    if (table == nullptr)
    {
        return;
    }
    float relativeHeight = -1.0f;
    int32_t height = -1;
    const char* text = attributes->GetAttribute("height");
    const size_t length = text != nullptr ? strlen(text) : 0;
    // The last character decides: "25%" sets only the relative height and "30" only the fixed one,
    // the other staying at -1.
    if (length > 0 && text[length - 1] == '%')
    {
        float percent = 0.0f;
        // An unreadable or negative percentage leaves both at -1, and the row then follows its
        // cells.
        if (ReadFloatAttribute(attributes, "height", percent) == EAttributeNumber::Read && percent >= 0.0f)
        {
            relativeHeight = std::min(Percent(percent), SkinLimits::kMaxRelativeSize);
        }
    }
    else if (length > 0)
    {
        height = ReadSizeAttribute(builder, attributes, "height");
    }
    table->AddRow(relativeHeight, height);
}

AttributeNames CTableRowElement::Attributes() const
{
    return JoinNames({StyleAttributeNames(), {"height"}});
}

void CTableRowElement::End(CSkinBuilder& builder) const
{
    // Start pushes the style before it looks for a table, so this pop matches even when no row was
    // added.
    builder.PopStyle();
}
