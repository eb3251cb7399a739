/*
 * Publishes the properties of widgets, value scales and the skin window as parameters. Each
 * publishing function fills a table of callbacks that point at getters, setters and notifiers of
 * the target, builds the parameter's name with PropertyName or takes a fixed one, and passes both
 * to PublishProperty, which creates and registers the object. The two window functions get the
 * notifier of the target's destruction from DeletionNotifierOf, while PublishScaleProperties takes
 * it from its caller.
 */
#include "gui/skin/SkinProperties.h"

#include "gui/skin/ISkinWindow.h"
#include "gui/window/CGUIWindow.h"
#include "gui/window/CWindowOpacity.h"
#include "gui/window/IGUIWindow.h"
#include "params/IValueScale.h"

INotifier* DeletionNotifierOf(IGUIWindow* window)
{
    // The cast yields null both for a null window and for one that is not a CGUIWindow, so either
    // case ends in a null notifier.
    auto* toolkitWindow = dynamic_cast<CGUIWindow*>(window);
    return toolkitWindow != nullptr ? toolkitWindow->GetDeleteNotifier() : nullptr;
}

CTextString PropertyName(const char* id, const char* suffix)
{
    // A null id counts as an empty one. "gain" with ".visible" gives "gain.visible", and null with
    // ".visible" gives ".visible".
    CTextString name(id != nullptr ? id : "");
    name.Append(suffix);
    return name;
}

void PublishWindowProperties(CSkinBuilder& builder, IGUIWindow* window, const char* id)
{
    // One notifier unbinds all the properties below. The window must not be null:
    // DeletionNotifierOf would accept that, but the calls on the window further down would not.
    INotifier* gone = DeletionNotifierOf(window);

    typedef TCallbackParam<IGUIWindow, bool> Switch;
    Switch::SCallbacks visible;
    visible.get = &Switch::Read<&IGUIWindow::GetVisible>;
    visible.set = &Switch::Write<&IGUIWindow::SetVisible>;
    visible.valueNotifier = &Switch::Notifier<&IGUIWindow::GetVisibilityNotifier>;
    // The default is the visibility at this moment, so a widget that should start hidden by
    // default has to be hidden before this call.
    PublishProperty<IGUIWindow, bool>(builder, PropertyName(id, ".visible").GetText(), window, visible,
                                      EPropertyAccess::Modifiable, ParamTypeBoolean, 0.0f, 1.0f,
                                      window->GetVisible() ? 1.0f : 0.0f, gone);

    // There is no set callback, which fits the ReadOnly access below: PublishProperty then
    // registers the parameter as non-modifiable.
    Switch::SCallbacks mouseOver;
    mouseOver.get = &Switch::Read<&IGUIWindow::IsMouseOver>;
    mouseOver.valueNotifier = &Switch::Notifier<&IGUIWindow::GetMouseOverNotifier>;
    PublishProperty<IGUIWindow, bool>(builder, PropertyName(id, ".mouse_over").GetText(), window, mouseOver,
                                      EPropertyAccess::ReadOnly, ParamTypeBoolean, 0.0f, 1.0f, 0.0f, gone);

    Switch::SCallbacks focus;
    focus.get = &Switch::Read<&IGUIWindow::HasFocus>;
    focus.set = &Switch::Write<&IGUIWindow::SetFocus>;
    focus.valueNotifier = &Switch::Notifier<&IGUIWindow::GetFocusNotifier>;
    PublishProperty<IGUIWindow, bool>(builder, PropertyName(id, ".focus").GetText(), window, focus,
                                      EPropertyAccess::Modifiable, ParamTypeBoolean, 0.0f, 1.0f, 0.0f, gone);

    typedef TCallbackParam<CWindowOpacity, float> Level;
    Level::SCallbacks opacity;
    opacity.get = &Level::Read<&CWindowOpacity::GetOpacity>;
    opacity.set = &Level::Write<&CWindowOpacity::SetOpacity>;
    opacity.valueNotifier = &Level::Notifier<&CWindowOpacity::GetChangeNotifier>;
    // The target here is the window's opacity object, not the window, yet it is unbound by the
    // window's deletion notifier. It must exist, because its current value is read for the
    // default.
    CWindowOpacity* target = window->GetOpacity();
    PublishProperty<CWindowOpacity, float>(builder, PropertyName(id, ".opacity").GetText(), target, opacity,
                                           EPropertyAccess::Modifiable, ParamTypeReal, 0.0f, 1.0f,
                                           target->GetOpacity(), gone);
}

void PublishScaleProperties(CSkinBuilder& builder, IValueScale* scale, const char* id, const char* prefix,
                            const SScaleDescriptions& descriptions, INotifier* targetGone)
{
    // The names are built in steps: id "curve" gives the base "curve.", prefix "x_" makes it
    // "curve.x_", and the last part completes "curve.x_zoom".
    const CTextString base = PropertyName(id, ".");
    CTextString name;
    if (descriptions.positionsCount)
    {
        typedef TCallbackParam<IValueScale, int32_t> Count;
        Count::SCallbacks count;
        count.get = &Count::Read<&IValueScale::GetScalePositionsCount>;
        count.set = &Count::Write<&IValueScale::SetPositionsCount>;
        name = PropertyName(base.GetText(), prefix);
        name.Append("positions_count");
        PublishProperty<IValueScale, int32_t>(builder, name.GetText(), scale, count,
                                              EPropertyAccess::Modifiable, ParamTypeInteger, 0.0f, 1.0f,
                                              descriptions.positionsCountDefault, targetGone);
    }

    typedef TCallbackParam<IValueScale, float> Real;
    Real::SCallbacks zoom;
    zoom.get = &Real::Read<&IValueScale::GetZoom>;
    zoom.set = &Real::Write<&IValueScale::SetZoom>;
    name = PropertyName(base.GetText(), prefix);
    name.Append("zoom");
    PublishProperty<IValueScale, float>(builder, name.GetText(), scale, zoom, EPropertyAccess::Modifiable,
                                        ParamTypeReal, descriptions.zoomMin, descriptions.zoomMax,
                                        descriptions.zoomDefault, targetGone);
    // The offset's range is fixed at 0 to 1, whereas the limits of the zoom come from the
    // descriptions.
    Real::SCallbacks offset;
    offset.get = &Real::Read<&IValueScale::GetOffset>;
    offset.set = &Real::Write<&IValueScale::SetOffset>;
    name = PropertyName(base.GetText(), prefix);
    name.Append("offset");
    PublishProperty<IValueScale, float>(builder, name.GetText(), scale, offset, EPropertyAccess::Modifiable,
                                        ParamTypeReal, 0.0f, 1.0f, descriptions.offsetDefault, targetGone);
}

void PublishSkinWindowProperty(CSkinBuilder& builder)
{
    // Only reading and writing are bound; unlike a widget's opacity, this property gets no change
    // notifier.
    typedef TCallbackParam<ISkinWindow, float> Level;
    Level::SCallbacks opacity;
    opacity.get = &Level::Read<&ISkinWindow::GetSkinOpacity>;
    opacity.set = &Level::Write<&ISkinWindow::SetSkinOpacity>;
    ISkinWindow* window = &builder.GetSkinWindow();
    PublishProperty<ISkinWindow, float>(
        builder, "window.opacity", window, opacity, EPropertyAccess::Modifiable, ParamTypeReal, 0.0f, 1.0f,
        window->GetSkinOpacity(), DeletionNotifierOf(window), "Window Opacity");
}
