// The widgets that show something and edit nothing, side by side: none of
// them takes the keyboard focus with a click (the window core's dispatch
// honours that, whatever the window's mouse sensitivity), while those that
// edit a value from the keyboard do.

#include "WidgetTestSupport.h"

#include "gui/widgets/CColorScale.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CGridWidget.h"
#include "gui/widgets/CImageGroupBox.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamLinearMeter.h"
#include "gui/widgets/CImageParamMeter.h"
#include "gui/widgets/CImageWidget.h"
#include "gui/widgets/CParamText.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/widgets/CRuler.h"
#include "gui/widgets/CSurfaceColormap2DPlot.h"

#include <functional>
#include <memory>

namespace
{

using widget_test::CRecordingParameter;

// Asks each widget for its answer directly; no window is created and no click is sent, so this
// covers the widgets' own setting and not the dispatch that reads it.
TEST(PassiveWidgets, NoneTakesTheFocusWithAClickButTheControlsThatEditAValueDo)
{
    // One parameter serves all the widgets that need one. It is declared before them and so
    // outlives every widget made in the loop.
    CRecordingParameter value(2, 0.0f, 1.0f, 0.5f, 0.5f);
    IParamInfo* info = value.GetInfo();
    struct SWidget
    {
        const char* name;
        // A factory instead of a finished widget, so that each one exists only during its own
        // turn. The captures by reference hold because the table never leaves this scope.
        std::function<CGUIMessageWindow*()> make;
        bool takesFocus;
    };
    // A row is a label for failure messages, a way to make the widget and the expected answer. The
    // two rows with true keep the test from passing if every widget simply answered false.
    const SWidget widgets[] = {
        {"meter", [&] { return new CImageParamMeter(&value); }, false},
        {"linear meter", [&] { return new CImageParamLinearMeter(&value); }, false},
        {"group box", [] { return new CImageGroupBox; }, false},
        {"image", [] { return new CImageWidget; }, false},
        {"grid", [&] { return new CGridWidget(info, info); }, false},
        {"ruler", [&] { return new CRuler(info); }, false},
        {"colour scale", [&] { return new CColorScale(info); }, false},
        {"curve graph", [] { return new CCurveGraph; }, false},
        {"curve grid", [] { return new CCurveGrid; }, false},
        {"curve x scale", [] { return new CCurveXScale; }, false},
        {"curve y scale", [] { return new CCurveYScale; }, false},
        {"colour map", [] { return new CSurfaceColormap2DPlot; }, false},
        {"text", [] { return new CGUIStaticText(false); }, false},
        {"parameter text", [&] { return new CParamText(false, &value); }, false},
        {"knob", [&] { return new CImageParamKnob(&value); }, true},
        {"parameter text control", [&] { return new CParamTextControl(&value); }, true},
    };
    for (const SWidget& widget : widgets)
    {
        // Takes over the raw pointer from the factory, so the widget is gone before the next one
        // is made.
        std::unique_ptr<CGUIMessageWindow> made(widget.make());
        EXPECT_EQ(widget.takesFocus, made->TakesFocusOnClick()) << widget.name;
    }
}

} // namespace
