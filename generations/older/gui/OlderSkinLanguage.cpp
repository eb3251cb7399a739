/*
 * Assembles the older generation's skin language from the shared element binders, a few older
 * ones, and the rules that set them apart. Two registration functions fill the element tables, one
 * for what a skin shows and one for the model objects it holds, and wrap each binder with the list
 * of attributes it may read. GetSkinLanguage() joins both functions with the XML dialect and the
 * GUI rules in a single tables object. The root rules, the dialect and the language are
 * function-local statics, built on first use and shared by later callers.
 */
#include "generations/older/gui/OlderSkinLanguage.h"

#include "generations/older/gui/CParamConnectionElement.h"
#include "generations/older/gui/GUIRules.h"
#include "generations/older/gui/OlderAttributeNames.h"
#include "generations/older/gui/detail/CCurveFromParamOverTimeElement.h"
#include "generations/older/gui/detail/CCurveSubsetElement.h"
#include "generations/older/params/OlderLinkRules.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/CSkinLanguageTables.h"
#include "gui/skin/elements/CCellElement.h"
#include "gui/skin/elements/CColumnElement.h"
#include "gui/skin/elements/CCurveGraphElement.h"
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
#include "lang/model/elements/CParamElement.h"
#include "lang/model/elements/CParamLinkElement.h"
#include "lang/model/elements/CParamMultiLinkElement.h"
#include "lang/model/elements/CPersistentObjectsElement.h"

#include <utility>

namespace older
{
namespace
{
/**
 * The element (of the skin or of the model objects) as the older revision reads it: with the attributes
 * `accepted` only, `refused` staying out of the accepted patterns.
 */
template <class B>
IElementBinder<B>* Older(IElementBinder<B>* binder, AttributeNames accepted, AttributeNames refused = {})
{
    // Both lists are moved into the wrapper, which stands in the table in place of the bare
    // binder. For the knob, "image*" is accepted and "image_orientation" refused: a name such as
    // "image_2" fits the pattern and passes, while the refused one stays out although it fits too.
    return new TWithAttributes<B>(binder, std::move(accepted), std::move(refused));
}
} // namespace

const CSkinElement::SRules& GetSkinRootRules()
{
    static const CSkinElement::SRules s_rules = []
    {
        CSkinElement::SRules rules;
        rules.engineVersion = kLanguageVersion;
        rules.windowOpacity = false;
        rules.presetsExport = true;
        rules.modelRoot = false;
        rules.logsWidgetBuilding = false;
        rules.checkedRefreshTimes = true;
        return rules;
    }();
    return s_rules;
}

// The lists from `accepted` are shared, so an edit there travels. A name added to Box() reaches
// COLUMN, ROW, LAYER_STACK and TABLE, and through WidgetLayout() also CELL and each element that
// joins Widget(). The linear meter and the two pads write their layout names out by hand and need
// the same edit separately.
void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    using namespace accepted;
    table.Add("SKIN", Older(new CSkinElement(GetSkinRootRules()), JoinNames({Widget(), SkinRoot()})));
    table.Add("LOAD_FONT", Older(new CLoadFontElement, {"file"}));
    // The layout containers from here to TABLE_ROW join no Window() list, so "id", "visible" and
    // "enabled" are not among their names.
    table.Add("COLUMN", Older(new CColumnElement, JoinNames({Style(), Box()})));
    table.Add("ROW", Older(new CRowElement, JoinNames({Style(), Box()})));
    table.Add("CELL", Older(new CCellElement, JoinNames({Style(), WidgetLayout()})));
    table.Add("LAYER_STACK", Older(new CLayerStackElement, JoinNames({Style(), Box()})));
    table.Add("TABLE", Older(new CTableElement, JoinNames({Style(), Box(), {"h_spacing", "v_spacing"}})));
    // A row of a table takes its font style and a height; width, margins and alignment are not
    // accepted on it.
    table.Add("TABLE_ROW", Older(new CTableRowElement, JoinNames({Style(), {"height"}})));
    table.Add("IMAGE_GROUP_BOX", Older(new CImageGroupBoxElement, JoinNames({Widget(), {"image*"}})));
    table.Add("TEXT", Older(new CTextElement, JoinNames({Widget(), TextLabel(), {"value"}})));
    table.Add("IMAGE", Older(new CImageElement, JoinNames({Widget(), {"image*", "repeat"}})));
    // The empty prefix picks the names without an axis, such as "zoom" and "fine_ratio"; "x_"
    // would pick "x_zoom" and "x_fine_ratio".
    table.Add("IMAGE_PARAM_BUTTON",
              Older(new CImageParamButtonElement,
                    JoinNames({Widget(), DragControl(""), {"param_id", "image*", "file_mode", "smooth"}})));
    table.Add("IMAGE_PARAM_SLIDER",
              Older(new CImageParamSliderElement, JoinNames({Widget(), DragControl(""), Slider()})));
    // A meter joins Scale() where the button and the slider join DragControl(), so it has no
    // "fine_ratio".
    table.Add("IMAGE_PARAM_METER",
              Older(new CImageParamMeterElement,
                    JoinNames({Widget(), Scale(""), {"param_id", "image*", "file_mode", "smooth"}})));
    // Its image comes in one file per state: no thumb, and the bar sizes itself.
    table.Add("IMAGE_PARAM_LINEAR_METER",
              Older(new CImageParamLinearMeterElement,
                    JoinNames({Style(),
                               Window(),
                               {"layout_type", "h_margin", "v_margin", "spacing", "internal_h_align",
                                "internal_v_align", "h_align", "v_align", "h_position", "v_position"},
                               Scale(""),
                               {"param_id", "image*", "orientation", "margin_before", "margin_after"}})));
    CImageParamKnobElement::SRules knob;
    knob.files = CImageParamKnobElement::EFrameFiles::StripsOrNumberedFiles;
    knob.smooth = true;
    // The knob walks every name that starts with "image" for its numbered frames, but its strips stand one
    // above the other.
    table.Add("IMAGE_PARAM_KNOB",
              Older(new CImageParamKnobElement(knob),
                    JoinNames({Widget(),
                               DragControl(""),
                               {"param_id", "image*", "file_mode", "smooth", "orientation", "pixel_range"}}),
                    {"image_orientation"}));
    // The pads take the size of their container: no width or height of their own.
    const AttributeNames unsized =
        JoinNames({Style(),
                   Window(),
                   {"layout_type", "h_margin", "v_margin", "spacing", "internal_h_align", "internal_v_align",
                    "h_align", "v_align", "h_position", "v_position"},
                   DragControl("x_"),
                   DragControl("y_"),
                   DragControl("z_"),
                   {"x_param_id", "y_param_id", "z_param_id"}});
    // Both pads share `unsized`, with a scale, a fine ratio and a parameter id for each of three
    // axes. The scratch pad adds a pixel range per axis; the joystick adds its thumb images
    // instead.
    table.Add("XY_PARAM_SCRATCH_PAD",
              Older(new CXYZParamScratchPadElement,
                    JoinNames({unsized, {"x_pixel_range", "y_pixel_range", "z_pixel_range"}})));
    table.Add("PARAM_JOYSTICK",
              Older(new CXYZImageParamJoystickElement, JoinNames({unsized, {"thumb_image*"}})));
    table.Add("PARAM_TEXT",
              Older(new CParamTextElement,
                    JoinNames({Widget(), TextLabel(), ValueFormat(), {"param_id", "auto_size"}})));
    // The control adds DragControl("") to what a plain text has, and brings "param_id" and
    // "auto_size" in through TextControl().
    table.Add("PARAM_TEXT_CONTROL",
              Older(new CParamTextControlElement,
                    JoinNames({Widget(), DragControl(""), TextLabel(), ValueFormat(), TextControl()})));
    // Tooltips join Style() and Window() but no layout list, so sizes, margins and alignment are
    // not accepted.
    table.Add("PARAM_TOOLTIP", Older(new CParamTooltipElement,
                                     JoinNames({Style(), Window(), ValueFormat(), Tip(), {"param_id"}})));
    table.Add("TOOLTIP", Older(new CTooltipElement, JoinNames({Style(), Window(), Tip(), {"text"}})));
    table.Add("CURVE_GRAPH", Older(new CCurveGraphElement(CCurveGraphElement::EAntiAliasProperty::None),
                                   JoinNames({Widget(), Axes(), CurveGraph()})));
    table.Add("CURVE_GRID",
              Older(new CCurveGridElement, JoinNames({Widget(), Axes(), GridLines(), {"curve_id"}})));
    table.Add("CURVE_XSCALE",
              Older(new CCurveXScaleElement,
                    JoinNames({Widget(), Axes(), ValueFormat(), {"curve_id", "color", "text_h_align"}})));
    table.Add("CURVE_YSCALE",
              Older(new CCurveYScaleElement,
                    JoinNames({Widget(), Axes(), ValueFormat(), {"curve_id", "color", "text_v_align"}})));
    // INCLUDE and DEFINE are the reader's directives; IMAGE_ACTIVATE_BUTTON is named but has no binder.
}

void RegisterModelElements(TElementTable<CModelBuilder>& table)
{
    using accepted::Connection;
    typedef CModelBuilder M;
    // What the two link elements have in common. PARAM_LINK adds "normalized" and PARAM_MULTI_LINK
    // adds "mux_function", so neither accepts the other's extra name.
    const AttributeNames link = {"id", "from", "to", "response_curve", "reverse", "enabled"};
    CParamLinkElement::SRules linkRules;
    linkRules.links = LinkRules;
    linkRules.ends = ELinkEnds::TargetsFirst;
    linkRules.modeProperty = false;
    table.Add("PARAM_LINK", Older<M>(new CParamLinkElement(linkRules), JoinNames({link, {"normalized"}})));
    // The link rules and the order of the ends repeat those of PARAM_LINK. They sit in a separate
    // record, so a change to one element does not reach the other.
    CParamMultiLinkElement::SRules multiLink;
    multiLink.links = LinkRules;
    multiLink.ends = ELinkEnds::TargetsFirst;
    multiLink.endsRequired = false;
    multiLink.muxOtherwise = &CParamMultiLink::MuxMax;
    multiLink.responseCurve = true;
    table.Add("PARAM_MULTI_LINK",
              Older<M>(new CParamMultiLinkElement(multiLink), JoinNames({link, {"mux_function"}})));
    // Its ends are named "id1" and "id2", not "from" and "to", so it does not build on `link`.
    table.Add("PARAM_CONNECTION", Older<M>(new CParamConnectionElement, Connection()));
    CParamElement::SRules param;
    param.valueSet = CParameter::EValueSetNotification::EverySet;
    param.reportsEmptyId = false;
    table.Add("PARAM", Older<M>(new CParamElement(param),
                                {"id", "type", "default", "min", "max", "unit", "name", "comment"}));
    // These are the same names as the binder's own Attributes(). One that Start() learns to read
    // has to be added here too before an older skin may use it.
    table.Add("CURVE_FROM_PARAM_OVER_TIME",
              Older<M>(new CCurveFromParamOverTimeElement,
                       {"id", "param_id", "duration_ms", "refresh_time_ms", "name", "comment"}));
    // A subset names its axes after its source's.
    table.Add("CURVE_SUBSET", Older<M>(new CCurveSubsetElement,
                                       {"id", "name", "comment", "x_type", "x_default", "x_min", "x_max",
                                        "x_unit", "y_type", "y_default", "y_min", "y_max", "y_unit"}));
    table.Add("PERSISTENT_PARAMS", Older<M>(new CPersistentObjectsElement, {"param_ids"}));
}

const SXMLDialect& XMLDialect()
{
    static const SXMLDialect s_dialect = []
    {
        SXMLDialect older;
        // The directives are bit flags, so the two are combined with a bitwise or; a directive
        // left out is not one this reader knows.
        older.directives = SXMLDialect::Include | SXMLDialect::Define;
        older.includeBase = SXMLDialect::EIncludeBase::IncludingFolder;
        older.rootCheckPrefix = "Invalid skin: ";
        older.namesFileInProblems = false;
        older.substitutesDefinitions = false;
        older.definesDirectiveNames = true;
        older.endTagsInDefinitions = SXMLDialect::EEndTagsInDefinitions::Ignored;
        return older;
    }();
    return s_dialect;
}

const SSkinLanguage& GetSkinLanguage()
{
    // XMLDialect() and GUIRules() finish their statics before this object is complete, so those
    // are destroyed after it and references to them hold for its whole life. The two registration
    // functions are passed by address.
    static const CSkinLanguageTables s_language(XMLDialect(), GUIRules(), &RegisterSkinElements,
                                                &RegisterModelElements);
    return s_language.GetLanguage();
}
} // namespace older
