#pragma once

#include "gui/draw/CGUIDrawContext.h"
#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CParamEditBox.h"
#include "gui/widgets/CXYZDragControl.h"
#include "gui/widgets/ICurveBinding.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIWindow.h"
#include "gui/window/CGUIWindowLayout.h"
#include "lang/model/EEnabledAttribute.h"
#include "params/CParamTextFormatter.h"
#include "params/CValueScale.h"

/**
 * How the windows and widgets of one framework generation behave where the
 * generations differ: one member per rule, each typed by the enum or rules
 * record declared beside the class it steers. Default-constructed, it is
 * the current generation's; the older and early-2007 generations keep
 * theirs beside their other classes (older::GUIRules, early2007::GUIRules).
 * The skin builder holds one record and hands it to what it makes.
 */
struct SGenerationRules
{
    /** CGUIWindow: where the enabled state comes from. */
    SWindowCoreRules windowCore;
    /** CGUIMessageWindow: when the cursor is set. */
    ECursorUpdate cursorUpdate = ECursorUpdate::EveryUpdate;
    /** CGUIDrawContext, through the windows that paint: integer pens on bitmaps. */
    EIntegerPens integerPens = EIntegerPens::OnePixel;
    /** CGUIWindowLayout, the skin's and the value edit boxes': how a layout item sizes its window. */
    EWindowLayoutSizing windowLayout = EWindowLayoutSizing::RemembersFirstSize;
    /** CParamEditBox, the value edit boxes' and the settings pages': who hears first of a focus gain. */
    EEditFocusOrder editFocus = EEditFocusOrder::EntryFirst;
    /** CDragControl and CXYZDragControl: whether a wheel step is an edit gesture. */
    EWheelGesture wheelGesture = EWheelGesture::Framed;
    /** CValueScale and the classes built on it: the mapping rules. */
    SValueScaleRules valueScale;
    /** CCurveXScale, CCurveYScale and CCurveGrid: where they take the mouse. */
    ECurveHitTest curveScales = ECurveHitTest::Everywhere;
    /** CCurveXScale, CCurveYScale and CCurveGrid: when an axis draws, and how a continuous one counts. */
    ECurveGraduations curveGraduations = ECurveGraduations::MoreThanOne;

    /** How the skin reads and publishes the value-scale attributes of the controls and the curve axes. */
    enum class EValueScaleAttributes
    {
        /**
         * Zoom at least 1, zoom_positions, scale and max_zoom read; every axis publishes its
         * positions count, zoom (1 to max_zoom) and offset.
         */
        Current,
        /**
         * The zoom as given, no zoom_positions or scale. A control's axis publishes its positions
         * count, zoom and offset each described from 0 to 1 with default 1, and reads no max_zoom; a
         * meter's value is described with default 1 too; a curve axis publishes no positions count,
         * its zoom from 1 to its max_zoom with default 1 and its offset from 0 to 1 with default 0.
         */
        Older
    };
    EValueScaleAttributes valueScaleAttributes = EValueScaleAttributes::Current;
    /** CModelBuilder: what "enabled"="false" does on widgets, links and connections. */
    EEnabledAttribute enabledAttribute = EEnabledAttribute::SwitchesOff;
    /** CParamTextFormatter of the parameter texts and tooltips: what "{text_value}" stands for. */
    ETextValue textValue = ETextValue::DescriptionText;
};

class CCurveGrid;
class CCurveXScale;
class CCurveYScale;

// Each gives one kind of object the rules that steer it, before the object's window is created: a
// window its core, cursor and pen rules; a layout item its sizing; a value scale its mapping; a drag
// control its wheel; a curve scale or grid its graduations and where it takes the mouse (before its window
// attributes are read, so that a skin's "mouse_sensitive" still has the last word); a parameter text what its
// template's "{text_value}" stands for; a parameter control the value edit boxes it opens, whose edit
// field and layout follow the edit box's and the layout items' rules. The settings pages' edit boxes
// take their focus order from the page that makes them.
void ApplyGenerationRules(const SGenerationRules& rules, IGUIWindow& window);
void ApplyGenerationRules(const SGenerationRules& rules, CGUIWindowLayout& layout);
void ApplyGenerationRules(const SGenerationRules& rules, CValueScale& scale);
void ApplyGenerationRules(const SGenerationRules& rules, CDragControl& control);
void ApplyGenerationRules(const SGenerationRules& rules, CXYZDragControl& control);
void ApplyGenerationRules(const SGenerationRules& rules, CCurveGrid& grid);
void ApplyGenerationRules(const SGenerationRules& rules, CCurveXScale& scale);
void ApplyGenerationRules(const SGenerationRules& rules, CCurveYScale& scale);
void ApplyGenerationRules(const SGenerationRules& rules, CParamTextFormatter& formatter);
void ApplyGenerationRules(const SGenerationRules& rules, CParamControl& control);
