/*
 * Turns the curve and surface elements of a skin into widgets: graph, grid, two axis rulers and a
 * colour map. Each Start follows one path: push the style, create the widget with the editor
 * model's fallback data, bind the named curve or surface over it, hand the widget to the skin
 * window, read the scales and the drawing attributes, then publish, size and place it. The order
 * matters, since later attributes take their defaults from the pushed style and published values
 * are read from the configured widget. End closes the widget when the element ends.
 */
#include "gui/skin/elements/CCurveGraphElement.h"

#include "gui/skin/elements/CGridElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/skin/SkinProperties.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "gui/widgets/CSurfaceColormap2DPlot.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/CParamInfo.h"
#include "params/IEditorModel.h"
#include "params/INonModifiableCurve.h"
#include "params/INonModifiableSurface.h"

#include <algorithm>

namespace
{
/** The editor model's curve for widgets whose curve_id finds nothing; null when it offers none. */
INonModifiableCurve* FallbackCurve(CSkinBuilder& builder)
{
    // The dynamic_cast also gives null when the model's fallback is null or is no
    // INonModifiableCurve, so callers pass on a null curve in each of these cases.
    IEditorModel* model = builder.GetSkinWindow().GetEditorModel();
    return model != nullptr ? dynamic_cast<INonModifiableCurve*>(model->GetFallbackCurve()) : nullptr;
}

// The same lookup for surfaces: null without an editor model, and null when its fallback is no
// INonModifiableSurface.
INonModifiableSurface* FallbackSurface(CSkinBuilder& builder)
{
    IEditorModel* model = builder.GetSkinWindow().GetEditorModel();
    return model != nullptr ? dynamic_cast<INonModifiableSurface*>(model->GetFallbackSurface()) : nullptr;
}

// Treats an empty id like a missing one, so that nothing is published under a name that would
// start with the suffix alone, such as ".anti_alias".
const char* NonEmptyId(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    return id != nullptr && id[0] != '\0' ? id : nullptr;
}

/** The first steps every element here shares after its binding: hand-over and window attributes. */
void AddWidget(CSkinBuilder& builder, IGUIWindow* widget, const IXMLAttributeList* attributes)
{
    // The hand-over comes before the window attributes and before everything the callers do next,
    // so from here on the callers use the widget without deleting it.
    builder.GetSkinWindow().AddOwnedObject(widget);
    ApplyWindowAttributes(builder, widget, attributes, true);
}

/**
 * The last steps every element here shares: width and height (-1 when not given), the element's own
 * objects (`publish`, with a non-empty id), the size (0 for what is not given) and the placement, automatic
 * along what is not given.
 */
template <class F>
void SizeAndPlaceGraph(CSkinBuilder& builder, const IXMLAttributeList* attributes, IGUIWindow* widget,
                       F publish)
{
    // The negative value of a missing dimension is kept to the end because the placement needs it.
    // With width 200 and no height these are 200 and -1: the size becomes 200 by 0, and
    // PlaceWidget gets false for the width and true for the height as its automatic flags.
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    if (const char* id = NonEmptyId(attributes))
    {
        // Runs before SetSize, so a publisher sees the widget without the size from these
        // attributes. The callers have read the axes or scales by now, which keeps the objects of
        // those ahead of the element's own.
        publish(id);
    }
    const SGUISize size{std::max(width, 0), std::max(height, 0)};
    widget->SetSize(size);
    PlaceWidget(builder, attributes, widget, size, width < 0, height < 0, true);
}

/** The labels of a curve scale: value format, colour, margin and alignment along its axis, font. */
void ReadCurveScaleAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                              CRulerDrawable& ruler, const char* margin, const char* align)
{
    // The names of the margin and alignment attributes come from the caller, since the x scale
    // reads h_margin and text_h_align and the y scale v_margin and text_v_align. Colour and font
    // default to the builder's current ones, so the element's style must already be pushed.
    ReadValueFormatAttributes(builder, attributes, ruler.GetFormatter());
    ruler.SetTextColor(ReadColorAttribute(builder, attributes, "color", builder.GetTextColor()));
    ruler.SetMargin(ReadPixelAttribute(builder, attributes, margin, 0));
    // Only "center" centres the labels; a missing or different value leaves them uncentred.
    ruler.SetCenterLabels(AttributeEquals(attributes, align, "center"));
    ruler.SetFont(&builder.GetFont());
}
} // namespace

void CCurveGraphElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* graph = new CCurveGraph;
    // The fallback goes in first and the binding second, so that a curve found by curve_id
    // replaces it. In the other order the fallback would overwrite the bound curve.
    graph->SetCurve(FallbackCurve(builder));
    BindCurveAttribute(builder, attributes, graph, &CCurveGraph::SetCurve);
    AddWidget(builder, graph, attributes);
    ReadAxesAttributes(builder, attributes, graph->GetBinding(), graph->GetPartsGoneNotifier());

    CCurveGraphDrawable& drawable = graph->GetGraphDrawable();
    drawable.SetColor(ReadColorAttribute(builder, attributes, "color", builder.GetTextColor()));
    drawable.SetPenStyle(ReadPenStyleAttribute(attributes, "pen_style"));
    // Bars need the exact value "bargraph"; a missing or unknown graph_style draws a line.
    drawable.SetGraphStyle(AttributeEquals(attributes, "graph_style", "bargraph")
                               ? CCurveGraphDrawable::EGraphStyle::Bars
                               : CCurveGraphDrawable::EGraphStyle::Line);
    // Anti-aliasing is on unless the attribute says "false", so a missing attribute or a value
    // such as "0" leaves it on. This has to precede the publishing below, which reads the state
    // back.
    graph->SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    drawable.SetSampleRate(GetFloatAttribute(attributes, "sample_rate", 1.0f));

    // Copied to a local so that the lambda can capture the plain value instead of this element.
    const bool antiAlias = m_antiAlias == EAntiAliasProperty::Published;
    SizeAndPlaceGraph(builder, attributes, graph,
                      [&builder, graph, antiAlias](const char* id)
                      {
                          // The extra pixel properties are published for either setting of
                          // m_antiAlias; only the switch after them depends on it.
                          PublishGridExtraPixels(builder, graph, id, graph->GetPartsGoneNotifier());
                          if (!antiAlias)
                          {
                              return;
                          }
                          typedef TCallbackParam<CCurveGraph, bool> Switch;
                          Switch::SCallbacks antiAlias;
                          // Both callbacks capture nothing and work on the graph they are given,
                          // so the getter and setter reach the live widget state rather than a
                          // copy taken while parsing.
                          antiAlias.get = [](CCurveGraph& target) { return target.IsAntiAlias(); };
                          antiAlias.set = [](CCurveGraph& target, bool on) { target.SetAntiAlias(on); };
                          // For id "eq" the property is named "eq.anti_alias". The number from
                          // IsAntiAlias reflects the attribute read above: 0 after anti_alias
                          // "false", else 1.
                          PublishProperty<CCurveGraph, bool>(
                              builder, PropertyName(id, ".anti_alias").GetText(), graph, antiAlias,
                              EPropertyAccess::Modifiable, ParamTypeBoolean, 0.0f, 2147483648.0f,
                              graph->IsAntiAlias() ? 1.0f : 0.0f, graph->GetPartsGoneNotifier());
                      });
}

// Covers what Start reads directly and what its helpers read for it, such as curve_id in the curve
// binding. A new attribute in Start needs its name here too.
AttributeNames CCurveGraphElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      AxesAttributeNames(),
                      {"curve_id", "color", "pen_style", "graph_style", "anti_alias", "sample_rate"}});
}

// The counterpart of Start, which left a style pushed and a widget placed; each Start needs this
// call when its element closes.
void CCurveGraphElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CCurveGridElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* grid = new CCurveGrid;
    grid->SetCurve(FallbackCurve(builder));
    // The generation rules are applied before any attribute is read, so that an attribute setting
    // the same thing has the last word. CCurveGraphElement has no such step.
    ApplyGenerationRules(builder.GetGenerationRules(), *grid);
    BindCurveAttribute(builder, attributes, grid, &CCurveGrid::SetCurve);
    AddWidget(builder, grid, attributes);
    ReadAxesAttributes(builder, attributes, grid->GetBinding(), grid->GetPartsGoneNotifier());

    CGridDrawable& drawable = grid->GetGridDrawable();
    const SRGBColor& inherited = builder.GetTextColor();
    // Without origin_color the origin lines take the inherited text colour, not the colour of the
    // grid lines.
    drawable.SetOriginPen(ReadColorAttribute(builder, attributes, "origin_color", inherited),
                          ReadPenStyleAttribute(attributes, "origin_pen_style"));
    // Kept in a local because it is also the default of the subdivision lines. With color given
    // alone, main and subdivision lines share it while the origin stays in the text colour;
    // without color all three use the text colour. Pen styles are not passed on like this: each
    // missing one is solved by itself as style 0.
    const SRGBColor main = ReadColorAttribute(builder, attributes, "color", inherited);
    drawable.SetGridPen(main, ReadPenStyleAttribute(attributes, "pen_style"));
    drawable.SetSubdivisionPen(ReadColorAttribute(builder, attributes, "subdiv_color", main),
                               ReadPenStyleAttribute(attributes, "subdiv_pen_style"));
    ReadSubdivisionCounts(builder, attributes, drawable);

    // The grid publishes its extra pixel properties only, and those only with a non-empty id.
    SizeAndPlaceGraph(builder, attributes, grid,
                      [&builder, grid](const char* id)
                      { PublishGridExtraPixels(builder, grid, id, grid->GetPartsGoneNotifier()); });
}

AttributeNames CCurveGridElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      AxesAttributeNames(),
                      {"curve_id", "color", "pen_style", "subdiv_color", "subdiv_pen_style", "origin_color",
                       "origin_pen_style", "x_subdiv_count", "y_subdiv_count"}});
}

void CCurveGridElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

// Runs the steps of the grid up to the axes, then sets up a ruler in place of the lines.
void CCurveXScaleElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* scale = new CCurveXScale;
    scale->SetCurve(FallbackCurve(builder));
    ApplyGenerationRules(builder.GetGenerationRules(), *scale);
    BindCurveAttribute(builder, attributes, scale, &CCurveXScale::SetCurve);
    AddWidget(builder, scale, attributes);
    ReadAxesAttributes(builder, attributes, scale->GetBinding(), scale->GetPartsGoneNotifier());
    ReadCurveScaleAttributes(builder, attributes, scale->GetRulerDrawable(), "h_margin", "text_h_align");
    // The empty publisher means that an id adds no objects of the scale's own here; sizing and
    // placement still run.
    SizeAndPlaceGraph(builder, attributes, scale, [](const char*) {});
}

AttributeNames CCurveXScaleElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      AxesAttributeNames(),
                      ValueFormatAttributeNames(),
                      {"curve_id", "color", "text_h_align"}});
}

void CCurveXScaleElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

// Mirrors the x scale step by step and differs in the widget type and the vertical margin and
// alignment names, so a change to one usually belongs in both.
void CCurveYScaleElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* scale = new CCurveYScale;
    scale->SetCurve(FallbackCurve(builder));
    ApplyGenerationRules(builder.GetGenerationRules(), *scale);
    BindCurveAttribute(builder, attributes, scale, &CCurveYScale::SetCurve);
    AddWidget(builder, scale, attributes);
    ReadAxesAttributes(builder, attributes, scale->GetBinding(), scale->GetPartsGoneNotifier());
    ReadCurveScaleAttributes(builder, attributes, scale->GetRulerDrawable(), "v_margin", "text_v_align");
    SizeAndPlaceGraph(builder, attributes, scale, [](const char*) {});
}

AttributeNames CCurveYScaleElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      AxesAttributeNames(),
                      ValueFormatAttributeNames(),
                      {"curve_id", "color", "text_v_align"}});
}

void CCurveYScaleElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CSurfaceColormap2DPlotElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* plot = new CSurfaceColormap2DPlot;
    // As with the curves, the fallback must precede the binding, which replaces it when a surface
    // is found.
    plot->SetSurface(FallbackSurface(builder));
    BindSurfaceAttribute(builder, attributes, plot, &CSurfaceColormap2DPlot::SetSurface);
    AddWidget(builder, plot, attributes);
    CSurfaceBinding& binding = plot->GetBinding();
    // A surface has three value scales, each read with its own prefix from the same attribute
    // list. The prefixes must match those in Attributes.
    ReadValueScaleAttributes(builder, attributes, binding.GetXScale(), "x_", plot->GetPartsGoneNotifier());
    ReadValueScaleAttributes(builder, attributes, binding.GetYScale(), "y_", plot->GetPartsGoneNotifier());
    ReadValueScaleAttributes(builder, attributes, binding.GetZScale(), "z_", plot->GetPartsGoneNotifier());

    // The colours default to black and white rather than to the inherited text colour, so a plot
    // without colour attributes still shows a range.
    plot->SetLowColor(ReadColorAttribute(builder, attributes, "low_color", SRGBColor{0, 0, 0}));
    plot->SetHighColor(ReadColorAttribute(builder, attributes, "high_color", SRGBColor{255, 255, 255}));
    CSurfaceColormapDrawable& drawable = plot->GetColormapDrawable();
    // Set on the drawable directly, with the same rule as the graph: only "false" turns it off. No
    // anti_alias property is published for the plot.
    drawable.SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    drawable.SetSampleRate(GetFloatAttribute(attributes, "sample_rate", 1.0f));

    SizeAndPlaceGraph(builder, attributes, plot,
                      [&builder, plot](const char* id)
                      { PublishGridExtraPixels(builder, plot, id, plot->GetPartsGoneNotifier()); });
}

// The value scale names are listed once per prefix, matching the three reads in Start.
AttributeNames CSurfaceColormap2DPlotElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      ValueScaleAttributeNames("x_"),
                      ValueScaleAttributeNames("y_"),
                      ValueScaleAttributeNames("z_"),
                      {"surface_id", "low_color", "high_color", "anti_alias", "sample_rate"}});
}

void CSurfaceColormap2DPlotElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
