#include "gui/skin/elements/SkinElementsRegistration.h"

#include "gui/skin/elements/CCellElement.h"
#include "gui/skin/elements/CColumnElement.h"
#include "gui/skin/elements/CGridElement.h"
#include "gui/skin/elements/CImageElement.h"
#include "gui/skin/elements/CImageParamKnobElement.h"
#include "gui/skin/elements/CLayerStackElement.h"
#include "gui/skin/elements/CLoadFontElement.h"
#include "gui/skin/elements/CParamTextElement.h"
#include "gui/skin/elements/CRowElement.h"
#include "gui/skin/elements/CSkinElement.h"
#include "gui/skin/elements/CTableElement.h"
#include "gui/skin/elements/CTableRowElement.h"

void RegisterSkinElements(TElementTable<CSkinBuilder>& table)
{
    table.Add("SKIN", new CSkinElement);
    table.Add("LOAD_FONT", new CLoadFontElement);
    table.Add("COLUMN", new CColumnElement);
    table.Add("ROW", new CRowElement);
    table.Add("CELL", new CCellElement);
    table.Add("LAYER_STACK", new CLayerStackElement);
    table.Add("TABLE", new CTableElement);
    table.Add("TABLE_ROW", new CTableRowElement);
    table.Add("IMAGE", new CImageElement);
    table.Add("IMAGE_GROUP_BOX", new CImageGroupBoxElement);
    table.Add("IMAGE_PARAM_KNOB", new CImageParamKnobElement);
    table.Add("IMAGE_PARAM_SLIDER", new CImageParamSliderElement);
    table.Add("IMAGE_PARAM_METER", new CImageParamMeterElement);
    table.Add("IMAGE_PARAM_LINEAR_METER", new CImageParamLinearMeterElement);
    table.Add("PARAM_TEXT", new CParamTextElement);
    table.Add("PARAM_TEXT_CONTROL", new CParamTextControlElement);
    table.Add("GRID", new CGridElement);
    table.Add("RULER", new CRulerElement);
    table.Add("COLOR_SCALE", new CColorScaleElement);
}
