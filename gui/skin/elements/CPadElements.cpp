/*
 * Builds the pad and joystick widgets from their attributes. Each Start pushes the element's
 * style, creates the widget with the fallback parameter on every axis and hands it to the skin
 * window. It then binds the axes that name a parameter, reads the drag attributes per axis and
 * places the widget last. The arrays of axis controls run in the order of kPadAxes, so one index
 * picks both a control and its attribute prefix.
 */
#include "gui/skin/elements/CPadElements.h"

#include "core/IMessageLog.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/skin/SkinProperties.h"
#include "gui/skin/SkinStateImages.h"
#include "gui/widgets/CXYParamPad.h"
#include "gui/widgets/CXYZImageParamJoystick.h"
#include "gui/widgets/CXYZParamScratchPad.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"

#include <algorithm>
#include <string>

namespace
{
// Indexed by axis number, so the order must match the controls arrays built in the Start methods:
// index 1 is "y_" and pairs with GetYControl. The two-axis pad passes a count of 2 and never
// reaches "z_".
const char* const kPadAxes[] = {"x_", "y_", "z_"};

IParam* PadFallback(CSkinBuilder& builder)
{
    return builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter();
}

// Looks at the attributes alone, for instance at x_param_id when axis is "x_". It tells whether a
// parameter is named, not whether the editor has one of that name.
bool HasAxisParameter(const IXMLAttributeList* attributes, const char* axis)
{
    return SkinBindings::Identifier(attributes, axis, "param_id") != nullptr;
}

/**
 * Binds each axis that names a parameter (the others keep the fallback);
 * with none named, the element is logged as connected to nothing.
 */
void BindPadAxes(CSkinBuilder& builder, const IXMLAttributeList* attributes, CParamControl* const* controls,
                 int32_t count, const char* axesText)
{
    bool any = false;
    for (int32_t axis = 0; axis < count; ++axis)
    {
        if (HasAxisParameter(attributes, kPadAxes[axis]))
        {
            BindParameterAttribute(builder, attributes, controls[axis], &CParamControl::SetParameter,
                                   kPadAxes[axis]);
            // Set without looking at how the binding went: the warning below is for elements that
            // name no parameter on any axis.
            any = true;
        }
    }
    if (!any)
    {
        const std::string text =
            std::string(builder.GetElementName()) + ", not connected to any parameter (" + axesText + ")";
        builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
    }
}

// Goes through all count axes, bound or not, so an axis left on the fallback still takes its drag
// attributes.
void ReadPadAxesControls(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                         CParamControl* const* controls, int32_t count, INotifier* targetGone)
{
    for (int32_t axis = 0; axis < count; ++axis)
    {
        ReadDragControlAttributes<IParamControl>(builder, attributes, *controls[axis], kPadAxes[axis],
                                                 targetGone);
    }
}

/** width and height, each automatic when absent; 0 × 0 until the layout sizes what is automatic. */
void PlacePad(CSkinBuilder& builder, const IXMLAttributeList* attributes, IGUIWindow* pad)
{
    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    // An absent size reads as negative; it becomes 0 here and is passed on as automatic below.
    // With width 120 and no height the pad starts at 120 x 0, and only its height is left to the
    // layout.
    const SGUISize size{std::max(width, 0), std::max(height, 0)};
    pad->SetSize(size);
    PlaceWidget(builder, attributes, pad, size, width < 0, height < 0, true);
}

// Pointer-to-member types for the template below. Taken as template arguments, they let Read<Get>
// and Write<Set> be separate functions for each axis, with no axis number to carry along.
typedef void (CXYZParamScratchPad::*PixelRangeSetter)(int32_t);
typedef float (CXYZParamScratchPad::*PixelRangeGetter)() const;

/**
 * <axis>pixel_range (-1 or not a number leaves the pad's range) and, with
 * an id, the range published as id.<axis>pixel_range, read and set on the
 * pad.
 */
template <PixelRangeGetter Get, PixelRangeSetter Set>
void ReadPadPixelRange(CSkinBuilder& builder, const IXMLAttributeList* attributes, CXYZParamScratchPad* pad,
                       const char* axis)
{
    // The lower limit is negative, so ranges below zero can reach the setter. That is why the test
    // that follows compares with exactly -1 and not with everything under zero.
    const int32_t pixels = ReadPixelAttribute(
        builder, attributes, (std::string(axis) + "pixel_range").c_str(), -1, -SkinLimits::kMaxPixels);
    if (pixels != -1)
    {
        (pad->*Set)(pixels);
    }
    const char* id = attributes->GetAttribute("id");
    // An empty id counts as none; otherwise the published name would begin with the dot.
    if (id == nullptr || id[0] == '\0')
    {
        return;
    }
    typedef TCallbackParam<CXYZParamScratchPad, int32_t> Pixels;
    Pixels::SCallbacks range;
    range.get = &Pixels::Read<Get>;
    range.set = &Pixels::Write<Set>;
    // With id "pad" and axis "x_" this gives "pad.x_pixel_range".
    const std::string name = std::string(id) + "." + axis + "pixel_range";
    // Get is called after the setter above, so the value passed is the range in force, whether it
    // came from the attribute or from the pad itself. The upper bound is 2 to the power of 31,
    // because a float cannot hold the largest int32_t, one less, exactly.
    PublishProperty<CXYZParamScratchPad, int32_t>(builder, name.c_str(), pad, range,
                                                  EPropertyAccess::Modifiable, ParamTypeInteger, 0.0f,
                                                  2147483648.0f, (pad->*Get)(), pad->GetPartsGoneNotifier());
}
} // namespace

void CXYParamPadElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    IParam* fallback = PadFallback(builder);
    auto* pad = new CXYParamPad(fallback, fallback);
    // Handed to the skin window straight after creation, before any attribute is read; this method
    // never deletes the pad itself.
    builder.GetSkinWindow().AddOwnedObject(pad);
    CParamControl* const controls[] = {&pad->GetXControl(), &pad->GetYControl()};
    BindPadAxes(builder, attributes, controls, 2, "x or y");
    ApplyWindowAttributes(builder, pad, attributes, true);
    ReadPadAxesControls(builder, attributes, controls, 2, pad->GetPartsGoneNotifier());
    PlacePad(builder, attributes, pad);
}

// Keep in step with Start: the groups belong to the shared helpers, and the two names at the end
// are the ones BindPadAxes looks for.
AttributeNames CXYParamPadElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames("x_"),
                      DragControlAttributeNames("y_"),
                      {"x_param_id", "y_param_id"}});
}

void CXYParamPadElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

// Follows the sequence of the XY pad with a third axis, and adds the numeric entry switch, the
// generation rules and the pixel ranges.
void CXYZParamScratchPadElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    IParam* fallback = PadFallback(builder);
    auto* pad = new CXYZParamScratchPad(fallback, fallback, fallback);
    builder.GetSkinWindow().AddOwnedObject(pad);
    CParamControl* const controls[] = {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()};
    BindPadAxes(builder, attributes, controls, 3, "x, y or z");
    // Without a z parameter a value edit box would edit the fallback.
    if (!HasAxisParameter(attributes, "z_"))
    {
        pad->SetNumericEntryEnabled(false);
    }
    ApplyWindowAttributes(builder, pad, attributes, true);
    ReadPadAxesControls(builder, attributes, controls, 3, pad->GetPartsGoneNotifier());
    // The rules come after the drag attributes have been read, so where both touch the same
    // setting the rules have the last word. They go to the pad's shared drag control and to each
    // axis control.
    ApplyGenerationRules(builder.GetGenerationRules(), pad->GetDragControl());
    for (CParamControl* control : controls)
    {
        ApplyGenerationRules(builder.GetGenerationRules(), *control);
    }
    // The accessors are template arguments and must be known at compile time, so each axis has its
    // own call instead of a loop over kPadAxes.
    ReadPadPixelRange<&CXYZParamScratchPad::GetXPixelRange, &CXYZParamScratchPad::SetXPixelRange>(
        builder, attributes, pad, kPadAxes[0]);
    ReadPadPixelRange<&CXYZParamScratchPad::GetYPixelRange, &CXYZParamScratchPad::SetYPixelRange>(
        builder, attributes, pad, kPadAxes[1]);
    ReadPadPixelRange<&CXYZParamScratchPad::GetZPixelRange, &CXYZParamScratchPad::SetZPixelRange>(
        builder, attributes, pad, kPadAxes[2]);
    PlacePad(builder, attributes, pad);
}

AttributeNames CXYZParamScratchPadElement::Attributes() const
{
    return JoinNames(
        {WidgetLayoutAttributeNames(),
         StyleAttributeNames(),
         WindowAttributeNames(),
         DragControlAttributeNames("x_"),
         DragControlAttributeNames("y_"),
         DragControlAttributeNames("z_"),
         {"x_param_id", "y_param_id", "z_param_id", "x_pixel_range", "y_pixel_range", "z_pixel_range"}});
}

void CXYZParamScratchPadElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

// Follows the sequence of the scratch pad without the numeric entry switch and the pixel ranges,
// and adds the thumb's state images before placing.
void CXYZImageParamJoystickElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    IParam* fallback = PadFallback(builder);
    auto* joystick = new CXYZImageParamJoystick(fallback, fallback, fallback);
    builder.GetSkinWindow().AddOwnedObject(joystick);
    CParamControl* const controls[] = {&joystick->GetXControl(), &joystick->GetYControl(),
                                       &joystick->GetZControl()};
    BindPadAxes(builder, attributes, controls, 3, "x, y or z");
    ApplyWindowAttributes(builder, joystick, attributes, true);
    ReadPadAxesControls(builder, attributes, controls, 3, joystick->GetPartsGoneNotifier());
    ApplyGenerationRules(builder.GetGenerationRules(), joystick->GetDragControl());
    for (CParamControl* control : controls)
    {
        ApplyGenerationRules(builder.GetGenerationRules(), *control);
    }

    // The thumb's image index: 0 disabled, 1 normal, 2 hover, 3 focus.
    CImageFrames& thumb = joystick->GetThumbImages();
    // The attribute name is given in parts: "thumb_image" followed by "_hover" names the hover
    // picture, and the first part alone the normal one. The number is the frame the picture goes
    // to, so it must agree with the indices listed above.
    SetStateImage(builder, attributes, thumb, 1, {"thumb_image"});
    SetStateImage(builder, attributes, thumb, 0, {"thumb_image", "_disabled"});
    SetStateImage(builder, attributes, thumb, 2, {"thumb_image", "_hover"});
    SetStateImage(builder, attributes, thumb, 3, {"thumb_image", "_focus"});
    PlacePad(builder, attributes, joystick);
}

// The star after thumb_image stands for the state suffixes read in Start, such as "_disabled", so
// they are not listed singly.
AttributeNames CXYZImageParamJoystickElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames("x_"),
                      DragControlAttributeNames("y_"),
                      DragControlAttributeNames("z_"),
                      {"x_param_id", "y_param_id", "z_param_id", "thumb_image*"}});
}

void CXYZImageParamJoystickElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
