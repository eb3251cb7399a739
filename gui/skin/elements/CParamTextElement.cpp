/*
 * Builds labels that show a parameter's formatted value, either read-only or editable. Both Start
 * methods first bind the parameter, then apply the label attributes, the generation rules and the
 * value format, because MeasureLabel needs the final font and text to find the starting size. The
 * STextSizing it returns goes on to PlaceText, which hands the size to the layout and fixes it on
 * the widget when the label does not follow its text.
 */
#include "gui/skin/elements/CParamTextElement.h"

#include "gui/draw/CGUITextLabel.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/widgets/CParamText.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/widgets/MeasureText.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"
#include "params/INonModifiableParam.h"

#include <algorithm>

namespace
{
/** The size a parameter text starts with, and whether its label follows its text from then on. */
struct STextSizing
{
    SGUISize size;
    bool autoSize = true;
};

/**
 * Measures the label's current text, wrapped at a given width, and puts a
 * given width or height in place of the measured one. The label follows
 * its text in the dimensions not given, unless auto_size is "false" or
 * both are given: a given width stays while the height follows the
 * wrapped text.
 */
STextSizing MeasureLabel(CSkinBuilder& builder, const IXMLAttributeList* attributes, CGUITextLabel& label,
                         const char* text)
{
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    STextFormat& format = label.GetFormat();
    // Without a width there is nothing to wrap at. The format is a reference into the label, so
    // clearing the flag holds for the label's own later sizing too, not just for this measurement.
    if (width < 0)
    {
        format.flags &= static_cast<uint8_t>(~STextFormat::WORD_BREAK);
    }
    // A null value is measured as empty text. The wrap width is 0 when no width is given, which
    // goes with the word breaking switched off above.
    const SGUISize measured =
        MeasureText(nullptr, text != nullptr ? text : "", format, std::max(width, 0), &label.GetFont());
    STextSizing sizing;
    // With width 80, no height and text that wraps to 30 pixels high, the size is 80 x 30; unless
    // auto_size is "false", the width then stays at 80 and only the height follows the text.
    sizing.size = SGUISize{width >= 0 ? width : measured.width, height >= 0 ? height : measured.height};
    sizing.autoSize = !AttributeEquals(attributes, "auto_size", "false") && !(width >= 0 && height >= 0);
    // The measured size and both switches are set before AutoSize, so that the label adjusts from
    // that size and only in the dimensions left open. The size returned is the one computed above
    // and is not read back from the label.
    label.SetSize(sizing.size);
    label.SetAutoWidth(sizing.autoSize && width < 0);
    label.SetAutoHeight(sizing.autoSize && height < 0);
    label.AutoSize();
    return sizing;
}

void PlaceText(CSkinBuilder& builder, const IXMLAttributeList* attributes, CParamText* text,
               const STextSizing& sizing)
{
    // Neither dimension is passed as automatic, since MeasureLabel has already found a number for
    // both.
    PlaceWidget(builder, attributes, text, sizing.size, false, false, !sizing.autoSize);
    if (!sizing.autoSize)
    {
        text->SetSize(sizing.size);
    }
}

} // namespace

void CParamTextElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    IParam* fallback = builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter();
    // The fallback arrives as an IParam, so its INonModifiableParam side has to be looked up at
    // run time; the cast yields null if the object has none, and that null is then what the widget
    // is constructed with.
    auto* text = new CParamText(true, dynamic_cast<INonModifiableParam*>(fallback));
    builder.GetSkinWindow().AddOwnedObject(text);
    BindNonModifiableParameterAttribute(builder, attributes, &text->GetFormatter(),
                                        &CParamTextFormatter::SetParameter);
    ApplyWindowAttributes(builder, text, attributes, false);
    ApplyTextLabelAttributes(builder, text->GetLabel(), attributes);
    ApplyGenerationRules(builder.GetGenerationRules(), text->GetFormatter());
    ReadValueFormatAttributes(builder, attributes, text->GetFormatter());
    // GetValue is called only now, with parameter, rules and value format in place, so the text
    // measured is the one formatted by this element's attributes.
    PlaceText(builder, attributes, text,
              MeasureLabel(builder, attributes, text->GetLabel(), text->GetFormatter().GetValue()));
}

AttributeNames CParamTextElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      TextLabelAttributeNames(),
                      ValueFormatAttributeNames(),
                      {"param_id", "auto_size"}});
}

void CParamTextElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CParamTextControlElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* control = new CParamTextControl(builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter());
    builder.GetSkinWindow().AddOwnedObject(control);
    // The same param_id is bound twice: the control receives the parameter it edits, the formatter
    // the read-only side it turns into text.
    BindParameterAttribute(builder, attributes, &control->GetControl(), &CParamControl::SetParameter);
    BindNonModifiableParameterAttribute(builder, attributes, &control->GetFormatter(),
                                        &CParamTextFormatter::SetParameter);
    ApplyWindowAttributes(builder, control, attributes, true);
    ApplyTextLabelAttributes(builder, control->GetLabel(), attributes);
    ApplyGenerationRules(builder.GetGenerationRules(), control->GetFormatter());
    ReadValueFormatAttributes(builder, attributes, control->GetFormatter());
    const STextSizing sizing =
        MeasureLabel(builder, attributes, control->GetLabel(), control->GetFormatter().GetValue());

    // A missing colour is taken from another state: hover and disabled from normal, focus from
    // hover, pushed from focus. With only text_color_hover set to red, hover, focus and pushed are
    // red while normal and disabled keep the builder's text colour. Each value is the default of
    // the next, so the reading order matters.
    const SRGBColor normal = builder.GetTextColor();
    const SRGBColor hover = ReadColorAttribute(builder, attributes, "text_color_hover", normal);
    const SRGBColor focus = ReadColorAttribute(builder, attributes, "text_color_focus", hover);
    control->SetStateColor(CWidgetState::Normal, normal);
    control->SetStateColor(CWidgetState::Disabled,
                           ReadColorAttribute(builder, attributes, "text_color_disabled", normal));
    control->SetStateColor(CWidgetState::Hover, hover);
    control->SetStateColor(CWidgetState::Focus, focus);
    control->SetStateColor(CWidgetState::Pushed,
                           ReadColorAttribute(builder, attributes, "text_color_pushed", focus));

    const int32_t pixels =
        ReadPixelAttribute(builder, attributes, "pixel_range", -1, -SkinLimits::kMaxPixels);
    // Only -1 means that no range was given; the lower limit lets other negative ranges through to
    // the control.
    if (pixels != -1)
    {
        control->SetPixelRange(static_cast<float>(pixels));
    }
    // Any value but "horizontal", a missing attribute included, leaves the control not horizontal.
    control->SetHorizontal(AttributeEquals(attributes, "orientation", "horizontal"));
    // The empty prefix makes the drag attributes carry plain names, as there is a single control
    // here and no axis to tell apart.
    ReadDragControlAttributes<IParamControl>(builder, attributes, control->GetControl(), "",
                                             control->GetPartsGoneNotifier());
    // Applied after the drag attributes, so the rules prevail where both touch the same setting.
    ApplyGenerationRules(builder.GetGenerationRules(), control->GetDragControl());
    ApplyGenerationRules(builder.GetGenerationRules(), control->GetControl());
    PlaceText(builder, attributes, control, sizing);
}

AttributeNames CParamTextControlElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames(""),
                      TextLabelAttributeNames(),
                      ValueFormatAttributeNames(),
                      {"param_id", "auto_size", "orientation", "pixel_range", "text_color_disabled",
                       "text_color_hover", "text_color_focus", "text_color_pushed"}});
}

void CParamTextControlElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
