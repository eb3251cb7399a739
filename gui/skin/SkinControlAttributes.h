#pragma once

#include "core/CObjectRegistry.h"
#include "gui/skin/EValueMapping.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinProperties.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CRegistryEntry.h"
#include "params/CParamFunctionValue.h"

#include <algorithm>
#include <cstring>
#include <string>

/**
 * The attributes of the drag controls, with the axis prefix p ("" or "x_",
 * "y_", "z_"): the value scale (ReadValueScaleAttributes), p + "fine_ratio"
 * (10 by default) and, with an id, the control itself registered under p +
 * id as its control interface I (I::INTERFACE_ID) and its position
 * published as id.<p>value; the skin window then follows its edits.
 *
 * C is the control: a CParamFunctionValue (scale, position and their
 * notifiers) with SetPosition(float), SetFineRatio(int32_t) and the edit
 * gestures BeginChange() and EndChange(); I is the interface it is
 * registered as. With EValueMapping::Defaults neither the scale nor the
 * fine ratio is read, and nothing of them is published.
 */
template <class I, class C>
void ReadDragControlAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, C& control,
                               const char* prefix, INotifier* targetGone = nullptr,
                               EValueMapping mapping = EValueMapping::Read)
{
    const std::string p = prefix != nullptr ? prefix : "";
    int32_t ratio = 10;
    if (mapping == EValueMapping::Read)
    {
        ReadValueScaleAttributes(builder, attributes, static_cast<CValueScale&>(control), p.c_str(),
                                 targetGone);
        ReadIntegerAttribute(attributes, (p + "fine_ratio").c_str(), ratio);
    }
    control.SetFineRatio(std::min(std::max(ratio, 1), SkinLimits::kMaxFineRatio));

    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        auto* entry = new CRegistryEntry;
        entry->AddInterface(I::INTERFACE_ID, static_cast<I*>(&control));
        builder.GetRegistry().Register((p + id).c_str(), entry, true);

        typedef TCallbackParam<C, float> Value;
        typename Value::SCallbacks value;
        value.get = [](C& target) { return static_cast<CParamFunctionValue&>(target).GetValue(); };
        value.set = [](C& target, float position) { target.SetPosition(position); };
        value.beginEdit = [](C& target) { target.BeginChange(); };
        value.endEdit = [](C& target) { target.EndChange(); };
        value.valueNotifier = [](C& target)
        { return static_cast<CParamFunctionValue&>(target).GetPositionNotifier(); };
        value.beginNotifier = [](C& target)
        { return static_cast<CParamFunctionValue&>(target).GetBeginChangeNotifier(); };
        value.endNotifier = [](C& target)
        { return static_cast<CParamFunctionValue&>(target).GetEndChangeNotifier(); };
        const std::string name = std::string(id) + "." + p + "value";
        PublishProperty<C, float>(builder, name.c_str(), &control, value, EPropertyAccess::Modifiable,
                                  ParamTypeInteger, 0.0f, 1.0f,
                                  static_cast<CParamFunctionValue&>(control).GetValue(), targetGone);
    }
    builder.GetSkinWindow().AttachEditNotifiers(
        static_cast<IChangeState*>(static_cast<CParamFunctionValue*>(&control)));
}

/** The names ReadDragControlAttributes reads with `prefix` (as ValueScaleAttributeNames). */
inline AttributeNames DragControlAttributeNames(const char* prefix)
{
    static const char* const s_ratios[][2] = {
        {"", "fine_ratio"}, {"x_", "x_fine_ratio"}, {"y_", "y_fine_ratio"}, {"z_", "z_fine_ratio"}};
    AttributeNames names = ValueScaleAttributeNames(prefix);
    for (const auto& ratio : s_ratios)
    {
        if (std::strcmp(ratio[0], prefix) == 0)
        {
            names.push_back(ratio[1]);
        }
    }
    return names;
}

namespace SkinAxes
{
/** A binding's scale, whether the binding hands it out by reference or by pointer. */
inline CValueScale& Scale(CValueScale& scale)
{
    return scale;
}
inline CValueScale& Scale(CValueScale* scale)
{
    return *scale;
}
} // namespace SkinAxes

/**
 * The axes of a curve binding B: its x scale (GetXScale) with "x_", its y
 * scale (GetYScale) with "y_", both CValueScale (by reference or pointer);
 * orientation ("vertical" makes SetVertical(true)); with an id,
 * id.orientation is published.
 */
template <class B>
void ReadAxesAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, B& binding,
                        INotifier* targetGone = nullptr)
{
    ReadValueScaleAttributes(builder, attributes, SkinAxes::Scale(binding.GetXScale()), "x_", targetGone,
                             EScaleOwner::CurveAxis);
    ReadValueScaleAttributes(builder, attributes, SkinAxes::Scale(binding.GetYScale()), "y_", targetGone,
                             EScaleOwner::CurveAxis);
    binding.SetVertical(AttributeEquals(attributes, "orientation", "vertical"));
    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        typedef TCallbackParam<B, bool> Switch;
        typename Switch::SCallbacks orientation;
        orientation.get = [](B& target) { return static_cast<bool>(target.IsVertical()); };
        orientation.set = [](B& target, bool vertical) { target.SetVertical(vertical); };
        PublishProperty<B, bool>(builder, PropertyName(id, ".orientation").GetText(), &binding, orientation,
                                 EPropertyAccess::Modifiable, ParamTypeBoolean, 0.0f, 1.0f,
                                 binding.IsVertical() ? 1.0f : 0.0f, targetGone);
    }
}

/** The names ReadAxesAttributes reads. */
inline AttributeNames AxesAttributeNames()
{
    return JoinNames({ValueScaleAttributeNames("x_"), ValueScaleAttributeNames("y_"), {"orientation"}});
}
