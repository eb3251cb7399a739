#pragma once

#include "gui/skin/CSkinBuilder.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParamInfo.h"
#include "params/TCallbackParam.h"

#include <cstdint>

class CValueScale;
class IGUIWindow;
class INotifier;
class IValueScale;

/**
 * The widget properties a skin publishes as parameters under the widget's
 * id and a suffix, so that links, other widgets and the models read and set
 * them: each is a TCallbackParam over its target, handed to the model the
 * model builder fills (which owns it), registered in the skin's registry (a
 * taken name is reported there and the object stays unregistered, the widget
 * working on) and then described: name, minimum, maximum, default, kind.
 * `targetGone`, the notifier of the target's destruction, unbinds the object
 * when its widget goes first.
 */
enum class EPropertyAccess
{
    Modifiable,
    ReadOnly
};

template <class T, class V>
TCallbackParam<T, V>* PublishProperty(CSkinBuilder& builder, const char* name, T* target,
                                      const typename TCallbackParam<T, V>::SCallbacks& callbacks,
                                      EPropertyAccess access, int32_t kind, float min, float max,
                                      float defaultValue, INotifier* targetGone,
                                      const char* displayName = nullptr)
{
    auto* property = new TCallbackParam<T, V>(target, callbacks);
    property->UnbindWith(targetGone);
    CModelBuilder& models = builder.GetModelBuilder();
    models.GetEditorModel().AddDetachable(property);
    if (access == EPropertyAccess::Modifiable)
    {
        RegisterParameter(name, property, models.GetRegistry());
    }
    else
    {
        RegisterNonModifiableParameter(name, property, models.GetRegistry());
    }
    CParamInfo& info = property->GetModifiableInfo();
    info.SetName(displayName != nullptr ? displayName : name);
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefault(defaultValue);
    info.SetType(kind);
    return property;
}

/** id.visible, id.mouse_over (read-only), id.focus and id.opacity of a widget's window, in that order. */
void PublishWindowProperties(CSkinBuilder& builder, IGUIWindow* window, const char* id);

/** How PublishScaleProperties describes a value scale's objects. */
struct SScaleDescriptions
{
    /** Whether id.<prefix>positions_count is published at all. */
    bool positionsCount;
    float positionsCountDefault;
    float zoomMin;
    float zoomMax;
    float zoomDefault;
    float offsetDefault;
};

/**
 * id.<prefix>positions_count (range 0 to 1, when published), id.<prefix>zoom (zoomMin to zoomMax) and
 * id.<prefix>offset (0 to 1) of a value scale, in that order, with the defaults given.
 */
void PublishScaleProperties(CSkinBuilder& builder, IValueScale* scale, const char* id, const char* prefix,
                            const SScaleDescriptions& descriptions, INotifier* targetGone);

/** "window.opacity" ("Window Opacity"): the skin window's opacity, 0 to 1. */
void PublishSkinWindowProperty(CSkinBuilder& builder);

/** The notifier of a toolkit window's deletion; null for other windows. */
INotifier* DeletionNotifierOf(IGUIWindow* window);

/** id + suffix; suffix alone for an empty id. */
CTextString PropertyName(const char* id, const char* suffix);
