/*
 * Builds the grid, ruler and colour scale widgets, whose value scales follow parameter infos, and
 * holds the pen style and subdivision readers that the curve grid shares. Each Start creates its
 * widget on the fallback parameter's info, binds the named info over it, hands the widget to the
 * skin window, and only then reads the scale and drawing attributes. SizeAndPlace finishes all
 * three. The style pushed first supplies the text colour and font used as defaults, and End closes
 * the widget.
 */
#include "gui/skin/elements/CGridElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/widgets/CColorScale.h"
#include "gui/widgets/CGridWidget.h"
#include "gui/widgets/CRuler.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"
#include "params/IParam.h"

namespace
{
// Gives a new scale the info it starts with; a param_info_id that is found replaces it afterwards.
IParamInfo* FallbackInfo(CSkinBuilder& builder)
{
    return builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter()->GetInfo();
}

// A missing or unknown orientation counts as horizontal.
bool IsVertical(const IXMLAttributeList* attributes)
{
    return AttributeEquals(attributes, "orientation", "vertical");
}

/** The shared end of the three elements: width and height (-1 absent), the window's size, then `publish`. */
template <class Publish>
void SizeAndPlace(CSkinBuilder& builder, const IXMLAttributeList* attributes, IGUIWindow* widget,
                  Publish publish)
{
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    // Missing dimensions become 0 in the size, but the negative originals still tell PlaceWidget
    // which ones are automatic.
    const SGUISize size{width < 0 ? 0 : width, height < 0 ? 0 : height};
    widget->SetSize(size);
    // Publishing follows SetSize here, so the publisher sees the widget with its size already set.
    publish();
    PlaceWidget(builder, attributes, widget, size, width < 0, height < 0, true);
}
} // namespace

// The result is the position in kStyles plus one, so "dash_dot" at index 2 gives 3. A missing or
// unknown name gives 0. Reordering the table would change the style numbers passed to the pens.
int32_t ReadPenStyleAttribute(const IXMLAttributeList* attributes, const char* name)
{
    static const char* const kStyles[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    // The bound must equal the number of names in kStyles.
    for (int32_t i = 0; i < 4; ++i)
    {
        if (AttributeEquals(attributes, name, kStyles[i]))
        {
            return i + 1;
        }
    }
    return 0;
}

void ReadSubdivisionCounts(CSkinBuilder& builder, const IXMLAttributeList* attributes, CGridDrawable& lines)
{
    // Each axis is read by itself: a missing count gives 0, and kMaxSubdivisions is the upper
    // limit handed to the reader.
    lines.SetSubdivisionCount(
        CGridDrawable::XAxis,
        ReadCountAttribute(builder, attributes, "x_subdiv_count", 0, 0, CGridDrawable::kMaxSubdivisions));
    lines.SetSubdivisionCount(
        CGridDrawable::YAxis,
        ReadCountAttribute(builder, attributes, "y_subdiv_count", 0, 0, CGridDrawable::kMaxSubdivisions));
}

void CGridElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    // Both axes start on the same fallback info; the two bindings below can then give each its own
    // source through the "x_" and "y_" names.
    auto* grid = new CGridWidget(FallbackInfo(builder), FallbackInfo(builder));
    BindParamInfoAttribute(builder, attributes, &grid->GetXScale(), &CValueScale::SetSource, "x_");
    BindParamInfoAttribute(builder, attributes, &grid->GetYScale(), &CValueScale::SetSource, "y_");
    builder.GetSkinWindow().AddOwnedObject(grid);
    ApplyWindowAttributes(builder, grid, attributes, true);
    INotifier* gone = grid->GetPartsGoneNotifier();
    // Read after the bindings, so the attributes apply to a scale that already has its source.
    ReadValueScaleAttributes(builder, attributes, grid->GetXScale(), "x_", gone);
    ReadValueScaleAttributes(builder, attributes, grid->GetYScale(), "y_", gone);

    CGridDrawable& lines = grid->GetGridDrawable();
    const SRGBColor& text = builder.GetTextColor();
    lines.SetOriginPen(ReadColorAttribute(builder, attributes, "origin_color", text),
                       ReadPenStyleAttribute(attributes, "origin_pen_style"));
    // The main colour is also the default for the subdivision lines, while the origin lines above
    // fall back to the text colour.
    const SRGBColor main = ReadColorAttribute(builder, attributes, "color", text);
    lines.SetGridPen(main, ReadPenStyleAttribute(attributes, "pen_style"));
    lines.SetSubdivisionPen(ReadColorAttribute(builder, attributes, "subdiv_color", main),
                            ReadPenStyleAttribute(attributes, "subdiv_pen_style"));
    ReadSubdivisionCounts(builder, attributes, lines);

    // Capturing by reference is fine because SizeAndPlace calls the lambda before it returns and
    // does not keep it.
    SizeAndPlace(builder, attributes, grid,
                 [&]()
                 {
                     const char* id = attributes->GetAttribute("id");
                     if (id != nullptr && id[0] != '\0')
                     {
                         PublishGridExtraPixels(builder, grid, id, gone);
                     }
                 });
}

// The prefixes repeat those used in Start for the scales and for the parameter info names, so the
// two places must change together.
AttributeNames CGridElement::Attributes() const
{
    return JoinNames(
        {WidgetLayoutAttributeNames(),
         StyleAttributeNames(),
         WindowAttributeNames(),
         ValueScaleAttributeNames("x_"),
         ValueScaleAttributeNames("y_"),
         {"color", "pen_style", "subdiv_color", "subdiv_pen_style", "origin_color", "origin_pen_style",
          "x_subdiv_count", "y_subdiv_count", "x_param_info_id", "y_param_info_id"}});
}

void CGridElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CRulerElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* ruler = new CRuler(FallbackInfo(builder));
    // A ruler has a single scale, so its attribute names carry no prefix, unlike the grid's.
    BindParamInfoAttribute(builder, attributes, &ruler->GetScale(), &CValueScale::SetSource);
    builder.GetSkinWindow().AddOwnedObject(ruler);
    ApplyWindowAttributes(builder, ruler, attributes, true);
    ReadValueScaleAttributes(builder, attributes, ruler->GetScale(), "", ruler->GetPartsGoneNotifier());

    CRulerDrawable& labels = ruler->GetRulerDrawable();
    ReadValueFormatAttributes(builder, attributes, labels.GetFormatter());
    ruler->SetTextColor(ReadColorAttribute(builder, attributes, "color", builder.GetTextColor()));
    // The orientation chooses which margin and alignment attributes are read below.
    const bool vertical = IsVertical(attributes);
    labels.SetOrientation(vertical ? CRulerDrawable::Vertical : CRulerDrawable::Horizontal);
    const int32_t margin = ReadPixelAttribute(builder, attributes, "margin", 0);
    // The plain margin is the fallback: a vertical ruler with margin 6 and no v_margin gets 6, and
    // its h_margin is not read here. A horizontal one does the reverse.
    labels.SetMargin(ReadPixelAttribute(builder, attributes, vertical ? "v_margin" : "h_margin", margin));
    labels.SetCenterLabels(AttributeEquals(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    labels.SetFont(&builder.GetFont());

    // Nothing is published for a ruler here, even with an id.
    SizeAndPlace(builder, attributes, ruler, []() {});
}

AttributeNames CRulerElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      ValueScaleAttributeNames(""),
                      ValueFormatAttributeNames(),
                      {"color", "orientation", "text_h_align", "text_v_align", "param_info_id"}});
}

void CRulerElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

// Follows the ruler's steps up to the scale, then sets up a gradient instead of labels.
void CColorScaleElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* scale = new CColorScale(FallbackInfo(builder));
    BindParamInfoAttribute(builder, attributes, &scale->GetScale(), &CValueScale::SetSource);
    builder.GetSkinWindow().AddOwnedObject(scale);
    ApplyWindowAttributes(builder, scale, attributes, true);
    ReadValueScaleAttributes(builder, attributes, scale->GetScale(), "", scale->GetPartsGoneNotifier());

    CColorScaleDrawable& gradient = scale->GetColorScaleDrawable();
    // The ends default to black and white and ignore the inherited text colour.
    gradient.SetLowColor(ReadColorAttribute(builder, attributes, "low_color", SRGBColor{0, 0, 0}));
    gradient.SetHighColor(ReadColorAttribute(builder, attributes, "high_color", SRGBColor{255, 255, 255}));
    gradient.SetOrientation(IsVertical(attributes) ? CColorScaleDrawable::Vertical
                                                   : CColorScaleDrawable::Horizontal);

    SizeAndPlace(builder, attributes, scale, []() {});
}

AttributeNames CColorScaleElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      ValueScaleAttributeNames(""),
                      {"orientation", "low_color", "high_color", "param_info_id"}});
}

// Closes the widget that Start placed, as for the other two elements.
void CColorScaleElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
