#include "generations/older/gui/OlderSkinLanguage.h"

#include "generations/older/gui/CParamConnectionElement.h"
#include "generations/older/gui/GUIRules.h"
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
#include "lang/TWithoutAttributes.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/elements/CParamElement.h"
#include "lang/model/elements/CParamLinkElement.h"
#include "lang/model/elements/CParamMultiLinkElement.h"
#include "lang/model/elements/CPersistentObjectsElement.h"

#include <initializer_list>

namespace older
{
namespace
{
/**
 * The element (of the skin or of the model objects) as the older revision reads it: without the
 * attributes of the current generation that no older element reads, nor `own`. (zoom_positions, scale
 * and max_zoom of the value scales are the builder's rules.)
 */
template <class B>
IElementBinder<B>* Older(IElementBinder<B>* binder, std::initializer_list<const char*> own = {})
{
    auto* older = new TWithoutAttributes<B>(binder, {"margin",
                                                     "loop",
                                                     "low_color",
                                                     "high_color",
                                                     "surface_id",
                                                     "param_info_id",
                                                     "action_id",
                                                     "language_version",
                                                     "offscreen_type",
                                                     "paused",
                                                     "modify",
                                                     "diff",
                                                     "mode",
                                                     "constraint",
                                                     "trigger_condition",
                                                     "trigger_min",
                                                     "trigger_max",
                                                     "persistent",
                                                     "exposed",
                                                     "object_ids",
                                                     "alive"});
    older->Drop(own);
    return older;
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

void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    table.Add("SKIN", Older(new CSkinElement(GetSkinRootRules())));
    table.Add("LOAD_FONT", Older(new CLoadFontElement));
    table.Add("COLUMN", Older(new CColumnElement));
    table.Add("ROW", Older(new CRowElement));
    table.Add("CELL", Older(new CCellElement));
    table.Add("LAYER_STACK", Older(new CLayerStackElement));
    table.Add("TABLE", Older(new CTableElement));
    table.Add("TABLE_ROW", Older(new CTableRowElement));
    table.Add("IMAGE_GROUP_BOX", Older(new CImageGroupBoxElement));
    table.Add("TEXT", Older(new CTextElement));
    table.Add("IMAGE", Older(new CImageElement));
    table.Add("IMAGE_PARAM_BUTTON", Older(new CImageParamButtonElement));
    table.Add("IMAGE_PARAM_SLIDER", Older(new CImageParamSliderElement));
    table.Add("IMAGE_PARAM_METER", Older(new CImageParamMeterElement));
    table.Add("IMAGE_PARAM_LINEAR_METER",
              Older(new CImageParamLinearMeterElement, {"thumb_image*", "width", "height"}));
    CImageParamKnobElement::SRules knob;
    knob.files = CImageParamKnobElement::EFrameFiles::StripsOrNumberedFiles;
    knob.smooth = true;
    table.Add("IMAGE_PARAM_KNOB", Older(new CImageParamKnobElement(knob), {"image_orientation"}));
    table.Add("XY_PARAM_SCRATCH_PAD", Older(new CXYZParamScratchPadElement, {"width", "height"}));
    table.Add("PARAM_JOYSTICK", Older(new CXYZImageParamJoystickElement, {"width", "height"}));
    table.Add("PARAM_TEXT", Older(new CParamTextElement));
    table.Add("PARAM_TEXT_CONTROL", Older(new CParamTextControlElement));
    table.Add("PARAM_TOOLTIP", Older(new CParamTooltipElement));
    table.Add("TOOLTIP", Older(new CTooltipElement));
    table.Add("CURVE_GRAPH", Older(new CCurveGraphElement(CCurveGraphElement::EAntiAliasProperty::None)));
    table.Add("CURVE_GRID", Older(new CCurveGridElement));
    table.Add("CURVE_XSCALE", Older(new CCurveXScaleElement));
    table.Add("CURVE_YSCALE", Older(new CCurveYScaleElement));
    // INCLUDE and DEFINE are the reader's directives; IMAGE_ACTIVATE_BUTTON is named but has no binder.
}

void RegisterModelElements(TElementTable<CModelBuilder>& table)
{
    typedef CModelBuilder M;
    CParamLinkElement::SRules link;
    link.links = LinkRules;
    link.ends = ELinkEnds::TargetsFirst;
    link.modeProperty = false;
    table.Add("PARAM_LINK", Older<M>(new CParamLinkElement(link)));
    CParamMultiLinkElement::SRules multiLink;
    multiLink.links = LinkRules;
    multiLink.ends = ELinkEnds::TargetsFirst;
    multiLink.endsRequired = false;
    multiLink.muxOtherwise = &CParamMultiLink::MuxMax;
    multiLink.responseCurve = true;
    table.Add("PARAM_MULTI_LINK", Older<M>(new CParamMultiLinkElement(multiLink), {"normalized"}));
    table.Add("PARAM_CONNECTION", Older<M>(new CParamConnectionElement));
    CParamElement::SRules param;
    param.valueSet = CParameter::EValueSetNotification::EverySet;
    param.reportsEmptyId = false;
    table.Add("PARAM", Older<M>(new CParamElement(param)));
    table.Add("CURVE_FROM_PARAM_OVER_TIME", Older<M>(new CCurveFromParamOverTimeElement));
    table.Add("CURVE_SUBSET",
              Older<M>(new CCurveSubsetElement, {"x_name", "x_comment", "y_name", "y_comment"}));
    table.Add("PERSISTENT_PARAMS", Older<M>(new CPersistentObjectsElement));
}

const SXMLDialect& XMLDialect()
{
    static const SXMLDialect s_dialect = []
    {
        SXMLDialect older;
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
    static const CSkinLanguageTables s_language(XMLDialect(), GUIRules(), &RegisterSkinElements,
                                                &RegisterModelElements);
    return s_language.GetLanguage();
}
} // namespace older
