#include "gui/skin/elements/SkinElementsRegistration.h"

#include "gui/skin/elements/CCellElement.h"
#include "gui/skin/elements/CColumnElement.h"
#include "gui/skin/elements/CLayerStackElement.h"
#include "gui/skin/elements/CLoadFontElement.h"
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
}
