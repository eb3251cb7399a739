/*
 * Builds the knob, the slider and two meters that show a parameter through images. Knob and slider
 * control a modifiable parameter, while the meters read a non-modifiable one through a
 * CParamFunctionValue; all start on the model's fallback parameter until the attribute binds
 * another. Each Start then reads its settings, loads the images for its states, updates the
 * widget's size from them and places it, and anything that depends on the image size runs between
 * those last two steps. The index of a state's image differs per widget: knobs use the
 * CWidgetState value, sliders and meters put disabled at 0 and normal at 1.
 */
#include "gui/skin/elements/CImageParamKnobElement.h"

#include "core/IMessageLog.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/skin/SkinStateImages.h"
#include "gui/skin/elements/SkinImagesCount.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamLinearMeter.h"
#include "gui/widgets/CImageParamMeter.h"
#include "gui/widgets/CImageParamSlider.h"
#include "lang/CXMLAttributeList.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"
#include "params/INonModifiableParam.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Needs a window that already has its editor model, as the pointer is used unchecked.
IParam* Fallback(CSkinBuilder& builder)
{
    return builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter();
}

// The cast gives null when the fallback parameter is not an INonModifiableParam, so a meter may be
// constructed with a null parameter.
INonModifiableParam* ReadOnlyFallback(CSkinBuilder& builder)
{
    return dynamic_cast<INonModifiableParam*>(Fallback(builder));
}

// Vertical is the default: an absent orientation or any other word gives false.
bool IsHorizontal(const IXMLAttributeList* attributes)
{
    return AttributeEquals(attributes, "orientation", "horizontal");
}

const struct
{
    // Doubles as the index of the state's entry in the knob's image set.
    int32_t state;
    const char* suffix;
} kKnobStates[] = {{CWidgetState::Normal, ""},
                   {CWidgetState::Disabled, "_disabled"},
                   {CWidgetState::Hover, "_hover"},
                   {CWidgetState::Focus, "_focus"},
                   {CWidgetState::Pushed, "_pushed"}};

// Compares only the length of start, so "image_hover" starts with "image" but "thumb_image" does
// not.
bool StartsWith(const char* text, const char* start)
{
    return strncmp(text, start, strlen(start)) == 0;
}

/**
 * The knob's strips made of one file per frame, when the image name is a pattern of the frame number:
 * every image name (image, its states and masks) has its "%d" replaced in turn by 0 to count - 1. A
 * pattern that is not a valid one is reported; without a valid image pattern the result is false.
 */
bool SetNumberedStrips(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& images,
                       int32_t count)
{
    // Works on a copy, because the image names are overwritten for every frame while the caller's
    // list must keep its patterns for the fallback to whole strips.
    CXMLAttributeList frame;
    frame.CopyFrom(*attributes);
    std::vector<std::pair<std::string, std::string>> patterns;
    // Runs from the last attribute to the first, since the loop may remove the current one: the
    // entries still to be visited keep their indexes.
    for (int32_t i = frame.GetCount() - 1; i >= 0; --i)
    {
        // Name and value are copied into strings, so they outlast the changes made to the list.
        const std::string name = frame.GetName(i);
        const std::string value = frame.GetValue(i);
        CTextString formatted;
        // "image" itself is checked even without a '%', because it decides whether numbered files
        // are used at all. Another image name without one, or a count such as images_count, is
        // passed over and stays as written, so a state with a plain file name loads that same file
        // for every frame.
        if (!StartsWith(name.c_str(), "image") || (name != "image" && value.find('%') == std::string::npos))
        {
            continue;
        }
        // A trial run with frame 0: only the success counts, and the formatted name is dropped.
        if (FormatFrameName(builder, value.c_str(), 0, formatted))
        {
            patterns.emplace_back(name, value);
        }
        else if (name == "image")
        {
            // Nothing has been put into images yet, so the caller can still load whole strips into
            // it.
            return false;
        }
        else
        {
            // A bad pattern for a state or mask costs only that attribute: once removed, it is
            // absent when the state is loaded below.
            frame.RemoveAttribute(name.c_str());
        }
    }
    for (const auto& state : kKnobStates)
    {
        std::vector<SStateImage> frames;
        for (int32_t p = 0; p < count; ++p)
        {
            // All patterns are set for frame p before loading, so a picture and its mask come from
            // the same frame. With "knob_%d.png" and p = 2 the name is "knob_2.png". The result
            // needs no check, as each pattern passed the trial above.
            for (const auto& pattern : patterns)
            {
                CTextString name;
                FormatFrameName(builder, pattern.second.c_str(), p, name);
                frame.SetAttribute(pattern.first.c_str(), name.GetText());
            }
            frames.push_back(LoadStateImage(builder, &frame, {"image", state.suffix}));
        }
        // The frames are stacked in order from 0 to count - 1 and stored as one entry, the same
        // layout a whole strip file gives, so the drawable cuts both alike.
        PutStateImage(images, state.state, StackStateImages(builder, frames));
    }
    return true;
}

/** A decimal count attribute, -1 (continuous) when absent or not a number, at most the positions limit. */
int32_t ReadPositionsCount(const IXMLAttributeList* attributes)
{
    int32_t count = -1;
    // count keeps its preset -1 when there is no number to read; the limit below only caps the
    // top.
    ReadIntegerAttribute(attributes, "positions_count", count);
    return std::min(count, SkinLimits::kMaxPositionsCount);
}
/**
 * Margins that leave no pixel of the slider's bar would turn its range
 * backwards: the whole bar is used then, with a warning.
 */
void KeepSliderRange(CSkinBuilder& builder, CImageParamSlider& slider)
{
    CImageBarDrawable& bar = slider.GetTrackDrawable().GetBar();
    const SGUISize size = bar.GetSize();
    // Held in 64 bits so that subtracting two large margins cannot overflow.
    const int64_t length = bar.IsHorizontal() ? size.width : size.height;
    // A bar without length is left alone, as no margin could be judged against it. On a 100-pixel
    // bar, margins 60 and 39 leave one pixel and stay; 60 and 40 leave none and are both dropped.
    if (length < 1 || length - bar.GetMarginBefore() - bar.GetMarginAfter() >= 1)
    {
        return;
    }
    const std::string text = std::string(builder.GetElementName()) + ", margin_before '" +
                             std::to_string(bar.GetMarginBefore()) + "' and margin_after '" +
                             std::to_string(bar.GetMarginAfter()) + "' leave no pixel of the " +
                             std::to_string(length) + "-pixel bar; using the whole bar";
    builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
    // Reset only after the text is built, so the warning shows the margins as they were. Both go,
    // even if one alone was too large.
    slider.SetMarginBefore(0);
    slider.SetMarginAfter(0);
}
} // namespace

void CImageParamKnobElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* knob = new CImageParamKnob(Fallback(builder));
    builder.GetSkinWindow().AddOwnedObject(knob);
    BindParameterAttribute(builder, attributes, &knob->GetControl(), &CParamControl::SetParameter);
    ApplyWindowAttributes(builder, knob, attributes, true);

    const int32_t count = ReadImagesCount(builder, attributes);
    knob->GetImages().SetCount(CWidgetState::kStatesCount * count);
    knob->SetImagesCount(count);
    // When the rules given to the element leave smooth out, the attribute is ignored and the knob
    // keeps its own default.
    if (m_rules.smooth)
    {
        knob->SetSmooth(AttributeEquals(attributes, "smooth", "true"));
    }

    ReadDragControlAttributes<IParamControl>(builder, attributes, knob->GetControl(), "",
                                             knob->GetPartsGoneNotifier());
    // The generation rules run after the drag attributes are read, so where both touch a setting
    // the rules have the last word. One call covers the drag control, the other the parameter
    // control.
    ApplyGenerationRules(builder.GetGenerationRules(), knob->GetDragControl());
    ApplyGenerationRules(builder.GetGenerationRules(), knob->GetControl());
    // Here -1 stands for "not given", while other negative ranges down to -kMaxPixels are allowed.
    // A written "-1" therefore also leaves the knob's own range in place.
    const int32_t pixels =
        ReadPixelAttribute(builder, attributes, "pixel_range", -1, -SkinLimits::kMaxPixels);
    if (pixels != -1)
    {
        knob->SetPixelRange(static_cast<float>(pixels));
    }
    // Two separate directions: orientation goes to the knob itself, image_orientation to the
    // drawable that cuts the frames out of the strip.
    knob->SetHorizontal(IsHorizontal(attributes));
    knob->GetKnobDrawable().SetHorizontal(AttributeEquals(attributes, "image_orientation", "horizontal"));

    // Whole strips, one entry per widget state: the knob's drawable cuts the frame it shows.
    CImageFrames& images = knob->GetImages();
    // The tests run from left to right: SetNumberedStrips is tried only if the rules allow
    // separate files and file_mode asks for them. If it returns false, the plain strips are loaded
    // as if file_mode were absent.
    if (m_rules.files == EFrameFiles::Strips || !AttributeEquals(attributes, "file_mode", "multiple") ||
        !SetNumberedStrips(builder, attributes, images, count))
    {
        for (const auto& state : kKnobStates)
        {
            SetStateImage(builder, attributes, images, state.state, {"image", state.suffix});
        }
    }

    knob->UpdateSizeFromImage();
    PlaceWidget(builder, attributes, knob, knob->GetSize(), false, false, true);
}

AttributeNames CImageParamKnobElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames(""),
                      {"param_id", "image*", "file_mode", "smooth", "orientation", "pixel_range"}});
}

void CImageParamKnobElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageParamSliderElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* slider = new CImageParamSlider(Fallback(builder));
    BindParameterAttribute(builder, attributes, &slider->GetControl(), &CParamControl::SetParameter);
    builder.GetSkinWindow().AddOwnedObject(slider);
    ApplyWindowAttributes(builder, slider, attributes, true);

    slider->SetPositionsCount(ReadPositionsCount(attributes));
    slider->SetHorizontal(IsHorizontal(attributes));
    ReadDragControlAttributes<IParamControl>(builder, attributes, slider->GetControl(), "",
                                             slider->GetPartsGoneNotifier());
    ApplyGenerationRules(builder.GetGenerationRules(), slider->GetDragControl());
    ApplyGenerationRules(builder.GetGenerationRules(), slider->GetControl());
    slider->SetMarginBefore(ReadPixelAttribute(builder, attributes, "margin_before", 0));
    slider->SetMarginAfter(ReadPixelAttribute(builder, attributes, "margin_after", 0));
    // The names cross over: the vertical centre line gives an x position, the horizontal one a y
    // position. -1 is both the default and the lowest value accepted, so it marks a centre that
    // was not given.
    slider->SetImageCenterX(ReadPixelAttribute(builder, attributes, "v_center", -1, -1));
    slider->SetImageCenterY(ReadPixelAttribute(builder, attributes, "h_center", -1, -1));
    slider->SetThumbCenterX(ReadPixelAttribute(builder, attributes, "thumb_v_center", -1, -1));
    slider->SetThumbCenterY(ReadPixelAttribute(builder, attributes, "thumb_h_center", -1, -1));

    // The slider's image index: 0 disabled, 1 normal, 2 hover, 3 focus.
    CImageFrames& bar = slider->GetBarImages();
    // These indexes are the slider's own, not CWidgetState values, so kKnobStates cannot be used
    // here. In each of the three sets the normal image is loaded first, although its index is 1.
    SetStateImage(builder, attributes, bar, 1, {"image"});
    SetStateImage(builder, attributes, bar, 0, {"image", "_disabled"});
    SetStateImage(builder, attributes, bar, 2, {"image", "_hover"});
    SetStateImage(builder, attributes, bar, 3, {"image", "_focus"});
    // The state suffix follows "_selected", as in "image_selected_hover".
    CImageFrames& selected = slider->GetSelectedImages();
    SetStateImage(builder, attributes, selected, 1, {"image", "_selected"});
    SetStateImage(builder, attributes, selected, 0, {"image", "_selected", "_disabled"});
    SetStateImage(builder, attributes, selected, 2, {"image", "_selected", "_hover"});
    SetStateImage(builder, attributes, selected, 3, {"image", "_selected", "_focus"});
    CImageFrames& thumb = slider->GetThumbImages();
    SetStateImage(builder, attributes, thumb, 1, {"thumb_image"});
    SetStateImage(builder, attributes, thumb, 0, {"thumb_image", "_disabled"});
    SetStateImage(builder, attributes, thumb, 2, {"thumb_image", "_hover"});
    SetStateImage(builder, attributes, thumb, 3, {"thumb_image", "_focus"});

    slider->UpdateSizeFromImage();
    // Must come after UpdateSizeFromImage, because the check compares the margins with the bar's
    // length, which is taken from its image.
    KeepSliderRange(builder, *slider);
    PlaceWidget(builder, attributes, slider, slider->GetSize(), false, false, true);
}

AttributeNames CImageParamSliderElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames(""),
                      {"param_id", "image*", "thumb_image*", "orientation", "margin_before", "margin_after",
                       "h_center", "v_center", "thumb_h_center", "thumb_v_center"}});
}

void CImageParamSliderElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageParamMeterElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* meter = new CImageParamMeter(ReadOnlyFallback(builder));
    BindNonModifiableParameterAttribute(builder, attributes, &meter->GetParamValue(),
                                        &CParamFunctionValue::SetParameter);
    builder.GetSkinWindow().AddOwnedObject(meter);
    ApplyWindowAttributes(builder, meter, attributes, true);

    const int32_t count = ReadImagesCount(builder, attributes);
    meter->SetImagesCount(count);
    meter->SetSmooth(AttributeEquals(attributes, "smooth", "true"));
    ReadMeterAttributes(builder, attributes, meter->GetParamValue(), meter->GetPartsGoneNotifier());

    CImageFrames& images = meter->GetImages();
    // Entries 0..n-1 are the disabled frames, n..2n-1 the normal ones; the normal state loads first.
    if (AttributeEquals(attributes, "file_mode", "multiple"))
    {
        const struct
        {
            // Multiplied by the count to find the state's first frame: with 4 images, normal frame
            // 2 goes to 1 × 4 + 2 = 6 and disabled frame 2 to entry 2.
            int32_t entry;
            const char* suffix;
        } states[] = {{1, ""}, {0, "_disabled"}};
        // The names grow as for the multi-position button: "0", "01", "012". Position and state
        // suffix follow "image" in that order.
        const std::vector<std::string> names = GrowingFrameNames(builder, count);
        for (const auto& state : states)
        {
            for (size_t p = 0; p < names.size(); ++p)
            {
                SetStateImageFrame(builder, attributes, images, {"image", names[p].c_str(), state.suffix},
                                   state.entry, static_cast<int32_t>(p), count);
            }
        }
    }
    else
    {
        // The same entries from one strip per state: the 1 and the 0 are state numbers, and the
        // loader spreads the count frames from there.
        SetStateImageStrip(builder, attributes, images, {"image"}, 1, count);
        SetStateImageStrip(builder, attributes, images, {"image", "_disabled"}, 0, count);
    }

    meter->UpdateSizeFromImage();
    PlaceWidget(builder, attributes, meter, meter->GetSize(), false, false, true);
}

AttributeNames CImageParamMeterElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      MeterAttributeNames(),
                      {"param_id", "image*", "file_mode", "smooth"}});
}

void CImageParamMeterElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageParamLinearMeterElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* meter = new CImageParamLinearMeter(ReadOnlyFallback(builder));
    BindNonModifiableParameterAttribute(builder, attributes, &meter->GetParamValue(),
                                        &CParamFunctionValue::SetParameter);
    builder.GetSkinWindow().AddOwnedObject(meter);
    ApplyWindowAttributes(builder, meter, attributes, true);

    meter->SetHorizontal(IsHorizontal(attributes));
    ReadMeterAttributes(builder, attributes, meter->GetParamValue(), meter->GetPartsGoneNotifier());
    meter->SetMarginBefore(ReadPixelAttribute(builder, attributes, "margin_before", 0));
    meter->SetMarginAfter(ReadPixelAttribute(builder, attributes, "margin_after", 0));

    // A meter takes no input, so each of its three sets has only normal at 1 and disabled at 0,
    // loaded in that order.
    SetStateImage(builder, attributes, meter->GetBarImages(), 1, {"image"});
    SetStateImage(builder, attributes, meter->GetBarImages(), 0, {"image", "_disabled"});
    SetStateImage(builder, attributes, meter->GetSelectedImages(), 1, {"image", "_selected"});
    SetStateImage(builder, attributes, meter->GetSelectedImages(), 0, {"image", "_selected", "_disabled"});
    SetStateImage(builder, attributes, meter->GetThumbImages(), 1, {"thumb_image"});
    SetStateImage(builder, attributes, meter->GetThumbImages(), 0, {"thumb_image", "_disabled"});
    meter->UpdateSizeFromImage();

    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    // A given width or height, 0 included, resizes the bar; the other dimension stays as the image
    // set it. A 20 x 200 bar with height "150" becomes 20 x 150. This has to follow
    // UpdateSizeFromImage, which supplies the size that is kept.
    if (width >= 0 || height >= 0)
    {
        const SGUISize bar = meter->GetTrackDrawable().GetBar().GetSize();
        meter->SetBarSize(SGUISize{width >= 0 ? width : bar.width, height >= 0 ? height : bar.height});
    }
    // The size is read again here, after a possible SetBarSize, so the placing uses the meter as
    // resized.
    PlaceWidget(builder, attributes, meter, meter->GetSize(), false, false, true);
}

AttributeNames CImageParamLinearMeterElement::Attributes() const
{
    // thumb_image* is listed on its own because those names do not begin with "image".
    return JoinNames(
        {WidgetLayoutAttributeNames(),
         StyleAttributeNames(),
         WindowAttributeNames(),
         MeterAttributeNames(),
         {"param_id", "image*", "thumb_image*", "orientation", "margin_before", "margin_after"}});
}

void CImageParamLinearMeterElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
