/*
 * Builds the language in which this generation's skins are written, from a dialect, GUI rules and
 * two element tables, one filled for CSkinBuilder and one for CModelBuilder. Each tag is
 * registered with a binder wrapped in the list of attribute names it accepts, and many lists start
 * from the older generation's sets. GetSkinLanguage joins the parts on its first call and passes
 * the two register functions as callbacks. The root rules, dialect and language are function-local
 * statics, so each exists before the first caller receives its reference.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"

#include "generations/early2007/gui/GUIRules.h"
#include "generations/older/gui/CParamConnectionElement.h"
#include "generations/older/gui/OlderAttributeNames.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/CSkinLanguageTables.h"
#include "gui/skin/elements/CCellElement.h"
#include "gui/skin/elements/CColumnElement.h"
#include "gui/skin/elements/CCurveGraphElement.h"
#include "gui/skin/elements/CGridElement.h"
#include "gui/skin/elements/CImageElement.h"
#include "gui/skin/elements/CImageParamButtonElement.h"
#include "gui/skin/elements/CImageParamKnobElement.h"
#include "gui/skin/elements/CLayerStackElement.h"
#include "gui/skin/elements/CLoadFontElement.h"
#include "gui/skin/elements/CPadElements.h"
#include "gui/skin/elements/CParamTextElement.h"
#include "gui/skin/elements/CRowElement.h"
#include "gui/skin/elements/CTableElement.h"
#include "gui/skin/elements/CTableRowElement.h"
#include "gui/skin/elements/CTextElement.h"
#include "gui/skin/elements/CTooltipElement.h"
#include "lang/SXMLDialect.h"
#include "lang/TElementTable.h"
#include "lang/TWithAttributes.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/elements/CCurveElement.h"
#include "lang/model/elements/CCurveFromParamOverTimeElement.h"
#include "lang/model/elements/CCurveLinkElement.h"
#include "lang/model/elements/CParamElement.h"
#include "lang/model/elements/CParamLinkElement.h"
#include "lang/model/elements/CParamMultiLinkElement.h"
#include "lang/model/elements/CPersistentObjectsElement.h"
#include "lang/model/elements/CSurfaceFromCurveOverTimeElement.h"
#include "lang/model/elements/CSurfaceValueParamElement.h"

#include <utility>

namespace early2007
{
namespace
{
/** The element as the early-2007 revision reads it: with the attributes `accepted` only. */
template <class B> IElementBinder<B>* Early(IElementBinder<B>* binder, AttributeNames accepted)
{
    // The list arrives by value and is moved on, so a temporary costs no copy, while a named list
    // such as `pad` or `link` is copied at the call and can be used again for the next element.
    return new TWithAttributes<B>(binder, std::move(accepted));
}

/** The older revision's common widget attributes, and "offscreen_type". */
AttributeNames Window()
{
    return JoinNames({older::accepted::Window(), {"offscreen_type"}});
}

/** The older revision's box, and "margin". */
AttributeNames Box()
{
    return JoinNames({older::accepted::Box(), {"margin"}});
}

/** Style, the common widget attributes and the widget's layout. */
AttributeNames Widget()
{
    // The unqualified Window() is the function above, so "offscreen_type" reaches each element
    // that joins Widget(). "margin" is named again because Box() is not part of this set.
    return JoinNames({older::accepted::Style(), Window(), older::accepted::WidgetLayout(), {"margin"}});
}
} // namespace

const CSkinElement::SRules& GetSkinRootRules()
{
    static const CSkinElement::SRules s_rules = []
    {
        // Works on a copy: the older generation's rules stay as they are, and a field not set
        // below keeps its older value.
        CSkinElement::SRules rules = older::GetSkinRootRules();
        // The editor rules take their languageVersion from the same constant, so a version change
        // reaches both places at once.
        rules.engineVersion = kLanguageVersion;
        rules.windowOpacity = true;
        rules.logsWidgetBuilding = true;
        return rules;
    }();
    return s_rules;
}

void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    // The using-declarations below leave out Window and Box. Naming either would hide this file's
    // function of that name inside this body, and elements that call it directly would lose
    // "offscreen_type" or "margin".
    typedef CSkinBuilder S;
    using older::accepted::Axes;
    using older::accepted::CurveGraph;
    using older::accepted::DragControl;
    using older::accepted::GridLines;
    using older::accepted::Scale;
    using older::accepted::SkinRoot;
    using older::accepted::Slider;
    using older::accepted::Style;
    using older::accepted::TextControl;
    using older::accepted::TextLabel;
    using older::accepted::Tip;
    using older::accepted::ValueFormat;
    table.Add("SKIN", Early<S>(new CSkinElement(GetSkinRootRules()), JoinNames({Widget(), SkinRoot()})));
    table.Add("LOAD_FONT", Early<S>(new CLoadFontElement, {"file"}));
    table.Add("COLUMN", Early<S>(new CColumnElement, JoinNames({Style(), Box()})));
    table.Add("ROW", Early<S>(new CRowElement, JoinNames({Style(), Box()})));
    table.Add("CELL", Early<S>(new CCellElement, JoinNames({Style(), Box(), {"layout_type"}})));
    table.Add("LAYER_STACK", Early<S>(new CLayerStackElement, JoinNames({Style(), Box()})));
    table.Add("TABLE", Early<S>(new CTableElement, JoinNames({Style(), Box(), {"h_spacing", "v_spacing"}})));
    table.Add("TABLE_ROW", Early<S>(new CTableRowElement, JoinNames({Style(), {"height"}})));
    // The reader registers LAYER_STACK a second time: the first registration stays the only one.
    table.Add("LAYER_STACK", Early<S>(new CLayerStackElement, JoinNames({Style(), Box()})));
    table.Add("IMAGE_GROUP_BOX", Early<S>(new CImageGroupBoxElement, JoinNames({Widget(), {"image*"}})));
    table.Add("TEXT", Early<S>(new CTextElement, JoinNames({Widget(), TextLabel(), {"value"}})));
    table.Add("IMAGE", Early<S>(new CImageElement, JoinNames({Widget(), {"image*", "repeat"}})));
    table.Add(
        "IMAGE_PARAM_BUTTON",
        Early<S>(
            new CImageParamButtonElement,
            JoinNames({Widget(), DragControl(""), {"param_id", "image*", "file_mode", "smooth", "loop"}})));
    table.Add("IMAGE_PARAM_TOGGLE_SWITCH",
              Early<S>(new CImageParamToggleSwitchElement(EValueMapping::Defaults),
                       JoinNames({Widget(), DragControl(""), {"param_id", "image*"}})));
    // No parameter or image name is spelled out here, unlike the button and the knob; such a name
    // is accepted only if one of the three joined sets contains it.
    table.Add("IMAGE_PARAM_SLIDER",
              Early<S>(new CImageParamSliderElement, JoinNames({Widget(), DragControl(""), Slider()})));
    table.Add("IMAGE_PARAM_METER",
              Early<S>(new CImageParamMeterElement,
                       JoinNames({Widget(), Scale(""), {"param_id", "image*", "file_mode", "smooth"}})));
    table.Add("IMAGE_PARAM_LINEAR_METER",
              Early<S>(new CImageParamLinearMeterElement,
                       JoinNames({Widget(),
                                  Scale(""),
                                  {"param_id", "image*", "thumb_image*", "orientation", "margin_before",
                                   "margin_after"}})));
    table.Add("IMAGE_PARAM_KNOB",
              Early<S>(new CImageParamKnobElement, JoinNames({Widget(),
                                                              DragControl(""),
                                                              {"param_id", "image*", "file_mode", "smooth",
                                                               "orientation", "pixel_range"}})));
    // Common to the three pads that follow. XY_PARAM_PAD takes it unchanged; the other two join a
    // third DragControl set made with "z_", and "z_param_id". The scratch pad then adds a pixel
    // range for each axis, the joystick a thumb image. A name added here reaches all three.
    const AttributeNames pad =
        JoinNames({Widget(), DragControl("x_"), DragControl("y_"), {"x_param_id", "y_param_id"}});
    table.Add("XYZ_PARAM_SCRATCH_PAD",
              Early<S>(new CXYZParamScratchPadElement,
                       JoinNames({pad,
                                  DragControl("z_"),
                                  {"z_param_id", "x_pixel_range", "y_pixel_range", "z_pixel_range"}})));
    table.Add("XYZ_IMAGE_PARAM_JOYSTICK",
              Early<S>(new CXYZImageParamJoystickElement,
                       JoinNames({pad, DragControl("z_"), {"z_param_id", "thumb_image*"}})));
    table.Add("XY_PARAM_PAD", Early<S>(new CXYParamPadElement, pad));
    table.Add("PARAM_TEXT",
              Early<S>(new CParamTextElement,
                       JoinNames({Widget(), TextLabel(), ValueFormat(), {"param_id", "auto_size"}})));
    table.Add("PARAM_TEXT_CONTROL",
              Early<S>(new CParamTextControlElement,
                       JoinNames({Widget(), DragControl(""), TextLabel(), ValueFormat(), TextControl()})));
    // Both tooltips join Style() and Window() instead of Widget(), so the widget layout names and
    // "margin" do not come in by that route.
    table.Add("PARAM_TOOLTIP", Early<S>(new CParamTooltipElement,
                                        JoinNames({Style(), Window(), ValueFormat(), Tip(), {"param_id"}})));
    table.Add("TOOLTIP", Early<S>(new CTooltipElement, JoinNames({Style(), Window(), Tip(), {"text"}})));
    // RULER, COLOR_SCALE and GRID refer to a "param_info_id", with an axis prefix in GRID, where
    // the meters take a "param_id".
    table.Add("RULER", Early<S>(new CRulerElement, JoinNames({Widget(),
                                                              Scale(""),
                                                              ValueFormat(),
                                                              {"color", "orientation", "text_h_align",
                                                               "text_v_align", "param_info_id"}})));
    table.Add(
        "COLOR_SCALE",
        Early<S>(
            new CColorScaleElement,
            JoinNames({Widget(), Scale(""), {"orientation", "low_color", "high_color", "param_info_id"}})));
    table.Add(
        "GRID",
        Early<S>(
            new CGridElement,
            JoinNames(
                {Widget(), Scale("x_"), Scale("y_"), GridLines(), {"x_param_info_id", "y_param_info_id"}})));
    // The anti-alias choice goes to the element's constructor, separately from the accepted names,
    // so editing the list does not change it.
    table.Add("CURVE_GRAPH", Early<S>(new CCurveGraphElement(CCurveGraphElement::EAntiAliasProperty::None),
                                      JoinNames({Widget(), Axes(), CurveGraph()})));
    // GRID takes a scale set and a param info for each axis; this one takes Axes() and a single
    // "curve_id" instead.
    table.Add("CURVE_GRID",
              Early<S>(new CCurveGridElement, JoinNames({Widget(), Axes(), GridLines(), {"curve_id"}})));
    // The X and Y scales accept the same names except for the alignment: "text_h_align" here,
    // "text_v_align" for Y. RULER, which has an "orientation", accepts both.
    table.Add("CURVE_XSCALE",
              Early<S>(new CCurveXScaleElement,
                       JoinNames({Widget(), Axes(), ValueFormat(), {"curve_id", "color", "text_h_align"}})));
    table.Add("CURVE_YSCALE",
              Early<S>(new CCurveYScaleElement,
                       JoinNames({Widget(), Axes(), ValueFormat(), {"curve_id", "color", "text_v_align"}})));
    table.Add("SURFACE_COLORMAP_2DPLOT",
              Early<S>(new CSurfaceColormap2DPlotElement,
                       JoinNames({Widget(),
                                  Scale("x_"),
                                  Scale("y_"),
                                  Scale("z_"),
                                  {"surface_id", "low_color", "high_color", "anti_alias", "sample_rate"}})));
    // INCLUDE, DEFINE, TEMPLATE and VARIABLE are the reader's directives; IMAGE_ACTIVATE_BUTTON and
    // CURVE_VALUE_PARAM are named but have no binder.
}

void RegisterModelElements(TElementTable<CModelBuilder>& table)
{
    typedef CModelBuilder M;
    // PARAM_LINK takes these eight names as they are and PARAM_MULTI_LINK adds three, so an edit
    // here affects both. CURVE_LINK has its own shorter list and must be changed separately.
    const AttributeNames link = {
        "id", "from", "to", "response_curve", "reverse", "normalized", "trigger_condition", "enabled"};
    // These rules go to PARAM_LINK alone; the multi-link element is constructed without them.
    CParamLinkElement::SRules linkRules;
    linkRules.modeProperty = false;
    table.Add("PARAM_LINK", Early<M>(new CParamLinkElement(linkRules), link));
    table.Add("PARAM_MULTI_LINK",
              Early<M>(new CParamMultiLinkElement,
                       JoinNames({link, {"mux_function", "trigger_min", "trigger_max"}})));
    table.Add("PARAM_CONNECTION",
              Early<M>(new older::CParamConnectionElement, older::accepted::Connection()));
    table.Add("CURVE_LINK",
              Early<M>(new CCurveLinkElement, {"id", "from", "to", "trigger_condition", "enabled"}));
    table.Add("PARAM", Early<M>(new CParamElement, {"id", "type", "default", "min", "max", "unit", "name",
                                                    "comment", "persistent"}));
    // PARAM's seven describing names, "type" to "comment", appear once with "x_" and once with
    // "y_"; with "id" and "persistent" that makes 2 * 7 + 2 = 16. A describing name added to one
    // axis normally needs its twin on the other.
    table.Add("CURVE", Early<M>(new CCurveElement, {"id", "x_type", "x_default", "x_min", "x_max", "x_unit",
                                                    "x_name", "x_comment", "y_type", "y_default", "y_min",
                                                    "y_max", "y_unit", "y_name", "y_comment", "persistent"}));
    // Shared by the two over-time elements, which each add the id of their source: "param_id" for
    // the curve, "curve_id" for the surface. Each therefore accepts 7 + 1 = 8 names.
    const AttributeNames overTime = {"id",   "duration_ms", "refresh_time_ms", "paused",
                                     "name", "comment",     "persistent"};
    CCurveFromParamOverTimeElement::SRules curveOverTime;
    curveOverTime.refreshTimeProperty = false;
    curveOverTime.checkedTimes = true;
    curveOverTime.documentBudget = true;
    table.Add("CURVE_FROM_PARAM_OVER_TIME", Early<M>(new CCurveFromParamOverTimeElement(curveOverTime),
                                                     JoinNames({overTime, {"param_id"}})));
    // A separate type from the curve's rules, so refreshTimeProperty has to be switched off in
    // both. The time check is a different flag here, and a field left unset keeps the default of
    // its own SRules.
    CSurfaceFromCurveOverTimeElement::SRules surfaceOverTime;
    surfaceOverTime.refreshTimeProperty = false;
    surfaceOverTime.checkedRefreshTime = true;
    table.Add("SURFACE_FROM_CURVE_OVER_TIME", Early<M>(new CSurfaceFromCurveOverTimeElement(surfaceOverTime),
                                                       JoinNames({overTime, {"curve_id"}})));
    table.Add("SURFACE_VALUE_PARAM",
              Early<M>(new CSurfaceValueParamElement, {"id", "surface_id", "x_param_id", "y_param_id"}));
    table.Add("PERSISTENT_PARAMS", Early<M>(new CPersistentObjectsElement, {"param_ids"}));
}

const SXMLDialect& XMLDialect()
{
    // The older reader's, with templates and variables.
    static const SXMLDialect s_dialect = []
    {
        // A copy again, so the older dialect does not gain the two directives. The |= keeps the
        // directive bits already set; a plain assignment would drop the older ones.
        SXMLDialect early = older::XMLDialect();
        early.directives |= SXMLDialect::Template | SXMLDialect::Variable;
        return early;
    }();
    return s_dialect;
}

const SSkinLanguage& GetSkinLanguage()
{
    // Static because callers keep only a reference; a local object would be gone on return. The
    // arguments are evaluated on the first call alone, and XMLDialect() completes its own static
    // before this one, so the dialect is also destroyed after the language.
    static const CSkinLanguageTables s_language(XMLDialect(), GUIRules(), &RegisterSkinElements,
                                                &RegisterModelElements);
    return s_language.GetLanguage();
}
} // namespace early2007
