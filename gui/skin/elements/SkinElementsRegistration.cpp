/*
 * Maps each tag name of the skin language to the object that handles it. One object serves every
 * occurrence of its tag: Start and End are const, and what must last between them lives in the
 * builder passed to each call. That is how separate objects cooperate, as when TABLE leaves its
 * table for TABLE_ROW to find.
 */
#include "gui/skin/elements/SkinElementsRegistration.h"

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
#include "gui/skin/elements/CSkinElement.h"
#include "gui/skin/elements/CTableElement.h"
#include "gui/skin/elements/CTableRowElement.h"
#include "gui/skin/elements/CTextElement.h"
#include "gui/skin/elements/CTooltipElement.h"

// A new element needs its header included above and a line here.
void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    // Made without rules, so it follows the defaults of SRules: the skin is the model root, window
    // opacity is on and presets export is off.
    table.Add("SKIN", new CSkinElement);
    table.Add("LOAD_FONT", new CLoadFontElement);
    table.Add("COLUMN", new CColumnElement);
    table.Add("ROW", new CRowElement);
    table.Add("CELL", new CCellElement);
    table.Add("LAYER_STACK", new CLayerStackElement);
    table.Add("TABLE", new CTableElement);
    // Registered for the whole language, not just inside TABLE; the element itself checks for an
    // open table.
    table.Add("TABLE_ROW", new CTableRowElement);
    table.Add("IMAGE", new CImageElement);
    // Several classes share a header, so this one has no include under its own name.
    table.Add("IMAGE_GROUP_BOX", new CImageGroupBoxElement);
    table.Add("IMAGE_PARAM_KNOB", new CImageParamKnobElement);
    table.Add("IMAGE_PARAM_SLIDER", new CImageParamSliderElement);
    table.Add("IMAGE_PARAM_METER", new CImageParamMeterElement);
    table.Add("IMAGE_PARAM_LINEAR_METER", new CImageParamLinearMeterElement);
    table.Add("IMAGE_PARAM_BUTTON", new CImageParamButtonElement);
    table.Add("IMAGE_PARAM_TOGGLE_SWITCH", new CImageParamToggleSwitchElement);
    table.Add("IMAGE_ACTION_BUTTON", new CImageActionButtonElement);
    table.Add("PARAM_TEXT", new CParamTextElement);
    table.Add("PARAM_TEXT_CONTROL", new CParamTextControlElement);
    table.Add("CURVE_GRAPH", new CCurveGraphElement);
    table.Add("CURVE_GRID", new CCurveGridElement);
    table.Add("CURVE_XSCALE", new CCurveXScaleElement);
    table.Add("CURVE_YSCALE", new CCurveYScaleElement);
    table.Add("SURFACE_COLORMAP_2DPLOT", new CSurfaceColormap2DPlotElement);
    table.Add("TEXT", new CTextElement);
    table.Add("TOOLTIP", new CTooltipElement);
    // Comes from the same header as TOOLTIP and shares its look and timing code, but takes its
    // text from a parameter.
    table.Add("PARAM_TOOLTIP", new CParamTooltipElement);
    table.Add("XY_PARAM_PAD", new CXYParamPadElement);
    table.Add("XYZ_PARAM_SCRATCH_PAD", new CXYZParamScratchPadElement);
    table.Add("XYZ_IMAGE_PARAM_JOYSTICK", new CXYZImageParamJoystickElement);
    table.Add("GRID", new CGridElement);
    table.Add("RULER", new CRulerElement);
    table.Add("COLOR_SCALE", new CColorScaleElement);
}
