/*
 * Builds the one set of window and widget rules that the older generation runs under. The first
 * call fills the record and later calls hand back the same object, which the generation index and
 * the skin language both reach through this function.
 */
#include "generations/older/gui/GUIRules.h"

namespace older
{

const SGenerationRules& GUIRules()
{
    static const SGenerationRules rules = []
    {
        // A rule not assigned below keeps the default its type declares.
        SGenerationRules older;
        older.windowCore.enabledState = EEnabledStateSource::NativeOnly;
        older.integerPens = EIntegerPens::AsRequested;
        older.windowLayout = EWindowLayoutSizing::FollowsWindow;
        older.editFocus = EEditFocusOrder::NativeFirst;
        older.wheelGesture = EWheelGesture::Unframed;
        older.valueScale.zoom = SValueScaleRules::EZoom::AnyPositive;
        older.valueScale.trigger = SValueScaleRules::ETrigger::NearestInteger;
        older.valueScale.emptyRange = SValueScaleRules::EEmptyRange::Maximum;
        older.curveScales = ECurveHitTest::CurveBand;
        older.curveGraduations = ECurveGraduations::AtLeastTwo;
        older.valueScaleAttributes = SGenerationRules::EValueScaleAttributes::Older;
        older.enabledAttribute = EEnabledAttribute::CallsNothing;
        return older;
    }();
    return rules;
}

} // namespace older
