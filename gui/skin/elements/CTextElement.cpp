/*
 * Builds a static label, measures its text and places it as a widget. Font and label attributes
 * are applied before measuring because the result depends on them, and the measured size fills in
 * whichever dimension the skin leaves out. The skin window receives the label, and End closes the
 * widget that Start placed.
 */
#include "gui/skin/elements/CTextElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/MeasureText.h"
#include "lang/IXMLAttributeList.h"

#include <algorithm>

void CTextElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* text = new CGUIStaticText(true);
    builder.GetSkinWindow().AddOwnedObject(text);
    ApplyWindowAttributes(builder, text, attributes, false);
    CGUITextLabel& label = text->GetLabel();
    ApplyTextLabelAttributes(builder, label, attributes);
    const char* value = attributes->GetAttribute("value");
    // A missing value becomes an empty string, so the label never receives null.
    text->SetText(value != nullptr ? value : "");

    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    STextFormat& format = label.GetFormat();
    if (width < 0)
    {
        // Nothing to wrap at.
        format.flags &= static_cast<uint8_t>(~STextFormat::WORD_BREAK);
    }
    // A width not given is negative and is passed on as 0.
    const SGUISize measured =
        MeasureText(nullptr, text->GetText(), format, std::max(width, 0), &label.GetFont());
    // With width 120, no height and text measured at 90 x 32, the label becomes 120 x 32.
    const SGUISize size{width >= 0 ? width : measured.width, height >= 0 ? height : measured.height};
    label.SetSize(size);
    label.SetAutoWidth(width < 0);
    label.SetAutoHeight(height < 0);
    label.AutoSize();
    PlaceWidget(builder, attributes, text, size, false, false, true);
}

AttributeNames CTextElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      TextLabelAttributeNames(),
                      {"value"}});
}

void CTextElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
