#include "generations/early2007/gui/Early2007SkinLanguage.h"

#include "generations/early2007/gui/GUIRules.h"
#include "generations/older/gui/CParamConnectionElement.h"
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
#include "lang/TWithoutAttributes.h"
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

namespace early2007
{
namespace
{
/** The attributes of the current generation that no early-2007 element reads. */
template <class B> IElementBinder<B>* Early(IElementBinder<B>* binder)
{
    return new TWithoutAttributes<B>(binder, {"language_version", "action_id", "action", "mode", "diff",
                                              "constraint", "exposed", "object_ids", "alive"});
}
} // namespace

const CSkinElement::SRules& GetSkinRootRules()
{
    static const CSkinElement::SRules s_rules = []
    {
        CSkinElement::SRules rules = older::GetSkinRootRules();
        rules.engineVersion = kLanguageVersion;
        rules.windowOpacity = true;
        rules.logsWidgetBuilding = true;
        return rules;
    }();
    return s_rules;
}

void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    typedef CSkinBuilder S;
    table.Add("SKIN", Early<S>(new CSkinElement(GetSkinRootRules())));
    table.Add("LOAD_FONT", Early<S>(new CLoadFontElement));
    table.Add("COLUMN", Early<S>(new CColumnElement));
    table.Add("ROW", Early<S>(new CRowElement));
    table.Add("CELL", Early<S>(new CCellElement));
    table.Add("LAYER_STACK", Early<S>(new CLayerStackElement));
    table.Add("TABLE", Early<S>(new CTableElement));
    table.Add("TABLE_ROW", Early<S>(new CTableRowElement));
    // The reader registers LAYER_STACK a second time: the first registration stays the only one.
    table.Add("LAYER_STACK", Early<S>(new CLayerStackElement));
    table.Add("IMAGE_GROUP_BOX", Early<S>(new CImageGroupBoxElement));
    table.Add("TEXT", Early<S>(new CTextElement));
    table.Add("IMAGE", Early<S>(new CImageElement));
    table.Add("IMAGE_PARAM_BUTTON", Early<S>(new CImageParamButtonElement));
    table.Add("IMAGE_PARAM_TOGGLE_SWITCH",
              Early<S>(new CImageParamToggleSwitchElement(EValueMapping::Defaults)));
    table.Add("IMAGE_PARAM_SLIDER", Early<S>(new CImageParamSliderElement));
    table.Add("IMAGE_PARAM_METER", Early<S>(new CImageParamMeterElement));
    table.Add("IMAGE_PARAM_LINEAR_METER", Early<S>(new CImageParamLinearMeterElement));
    table.Add("IMAGE_PARAM_KNOB", Early<S>(new CImageParamKnobElement));
    table.Add("XYZ_PARAM_SCRATCH_PAD", Early<S>(new CXYZParamScratchPadElement));
    table.Add("XYZ_IMAGE_PARAM_JOYSTICK", Early<S>(new CXYZImageParamJoystickElement));
    table.Add("XY_PARAM_PAD", Early<S>(new CXYParamPadElement));
    table.Add("PARAM_TEXT", Early<S>(new CParamTextElement));
    table.Add("PARAM_TEXT_CONTROL", Early<S>(new CParamTextControlElement));
    table.Add("PARAM_TOOLTIP", Early<S>(new CParamTooltipElement));
    table.Add("TOOLTIP", Early<S>(new CTooltipElement));
    table.Add("RULER", Early<S>(new CRulerElement));
    table.Add("COLOR_SCALE", Early<S>(new CColorScaleElement));
    table.Add("GRID", Early<S>(new CGridElement));
    table.Add("CURVE_GRAPH", Early<S>(new CCurveGraphElement(CCurveGraphElement::EAntiAliasProperty::None)));
    table.Add("CURVE_GRID", Early<S>(new CCurveGridElement));
    table.Add("CURVE_XSCALE", Early<S>(new CCurveXScaleElement));
    table.Add("CURVE_YSCALE", Early<S>(new CCurveYScaleElement));
    table.Add("SURFACE_COLORMAP_2DPLOT", Early<S>(new CSurfaceColormap2DPlotElement));
    // INCLUDE, DEFINE, TEMPLATE and VARIABLE are the reader's directives; IMAGE_ACTIVATE_BUTTON and
    // CURVE_VALUE_PARAM are named but have no binder.
}

void RegisterModelElements(TElementTable<CModelBuilder>& table)
{
    typedef CModelBuilder M;
    CParamLinkElement::SRules link;
    link.modeProperty = false;
    table.Add("PARAM_LINK", Early<M>(new CParamLinkElement(link)));
    table.Add("PARAM_MULTI_LINK", Early<M>(new CParamMultiLinkElement));
    table.Add("PARAM_CONNECTION", Early<M>(new older::CParamConnectionElement));
    table.Add("CURVE_LINK", Early<M>(new CCurveLinkElement));
    table.Add("PARAM", Early<M>(new CParamElement));
    table.Add("CURVE", Early<M>(new CCurveElement));
    CCurveFromParamOverTimeElement::SRules overTime;
    overTime.refreshTimeProperty = false;
    overTime.checkedTimes = true;
    overTime.documentBudget = true;
    table.Add("CURVE_FROM_PARAM_OVER_TIME", Early<M>(new CCurveFromParamOverTimeElement(overTime)));
    CSurfaceFromCurveOverTimeElement::SRules surfaceOverTime;
    surfaceOverTime.refreshTimeProperty = false;
    surfaceOverTime.checkedRefreshTime = true;
    table.Add("SURFACE_FROM_CURVE_OVER_TIME",
              Early<M>(new CSurfaceFromCurveOverTimeElement(surfaceOverTime)));
    table.Add("SURFACE_VALUE_PARAM", Early<M>(new CSurfaceValueParamElement));
    table.Add("PERSISTENT_PARAMS", Early<M>(new CPersistentObjectsElement));
}

const SXMLDialect& XMLDialect()
{
    // The older reader's, with templates and variables.
    static const SXMLDialect s_dialect = []
    {
        SXMLDialect early = older::XMLDialect();
        early.directives |= SXMLDialect::Template | SXMLDialect::Variable;
        return early;
    }();
    return s_dialect;
}

const SSkinLanguage& GetSkinLanguage()
{
    static const CSkinLanguageTables s_language(XMLDialect(), GUIRules(), &RegisterSkinElements,
                                                &RegisterModelElements);
    return s_language.GetLanguage();
}
} // namespace early2007
