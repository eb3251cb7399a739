/*
 * Builds three image buttons: a multi-position one and a switch, both bound to a parameter, and
 * one that runs an editor action. Each Start creates its widget on the editor model's fallback
 * parameter or action, hands it to the skin window, and binds the parameter or action named in the
 * attributes. The state images are then loaded, the widget takes its size from them, and
 * PlaceWidget gets that size, so these last three steps must keep their order. End closes the
 * widget.
 */
#include "gui/skin/elements/CImageParamButtonElement.h"

#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/skin/SkinStateImages.h"
#include "gui/skin/elements/SkinImagesCount.h"
#include "gui/widgets/CImageActionButton.h"
#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/ImageState.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"

#include <string>
#include <vector>

namespace
{
/** The image buttons' states in the order their images load, with the suffix that names each. */
const struct
{
    // Also the index of the state's image: the entry itself with one image per state, or the
    // factor s in s × n + p for the multi-position button.
    int32_t state;
    const char* suffix;
} kButtonStates[] = {
    {ImageState::Normal, ""},      {ImageState::Disabled, "_disabled"}, {ImageState::Hover, "_hover"},
    {ImageState::Focus, "_focus"}, {ImageState::Pushed, "_pushed"},
};

// Dereferences the window's editor model unchecked, so the window must have its model before any
// of these elements starts.
IEditorModel& Model(CSkinBuilder& builder)
{
    return *builder.GetSkinWindow().GetEditorModel();
}

/** One whole image per state: entry s is the image of state s. */
void SetButtonStateImages(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& images)
{
    for (const auto& state : kButtonStates)
    {
        SetStateImage(builder, attributes, images, state.state, {"image", state.suffix});
    }
}
} // namespace

void CImageParamButtonElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    // The control starts on the fallback parameter, so it has one before param_id is looked up.
    // BindParameterAttribute then replaces it through SetParameter.
    auto* button = new CImageParamButton(Model(builder).GetFallbackParameter());
    builder.GetSkinWindow().AddOwnedObject(button);
    BindParameterAttribute(builder, attributes, &button->GetControl(), &CParamControl::SetParameter);
    ApplyWindowAttributes(builder, button, attributes, true);

    // The same count goes to the widget and to the loaders below. Were the two to differ, position
    // p of a state would be looked up at another entry than the one it was stored in.
    const int32_t count = ReadImagesCount(builder, attributes);
    button->SetImagesCount(count);
    // Only "true" touches the setting; otherwise the widget's own default stands.
    if (AttributeEquals(attributes, "smooth", "true"))
    {
        button->SetSmooth(true);
    }
    // Loop works the other way round: an absent attribute or any value but "false" turns it on.
    button->SetLoop(!AttributeEquals(attributes, "loop", "false"));
    ReadDragControlAttributes<IParamControl>(builder, attributes, button->GetControl(), "",
                                             button->GetPartsGoneNotifier());

    // Entry s × n + p is the image of state s at position p.
    CImageFrames& images = button->GetImages();
    if (AttributeEquals(attributes, "file_mode", "multiple"))
    {
        // Position p's name part grows by p's digits: "0", "01", "012", ...
        const std::vector<std::string> names = GrowingFrameNames(builder, count);
        // The position part stands before the state suffix: with three positions, the last hover
        // image is named by "image", "012" and "_hover". The inner loop runs over the names
        // returned, so no name is read past their end.
        for (const auto& state : kButtonStates)
        {
            for (size_t p = 0; p < names.size(); ++p)
            {
                SetStateImageFrame(builder, attributes, images, {"image", names[p].c_str(), state.suffix},
                                   state.state, static_cast<int32_t>(p), count);
            }
        }
    }
    else
    {
        for (const auto& state : kButtonStates)
        {
            // One picture holds all positions of the state, and count tells into how many entries
            // it is divided.
            SetStateImageStrip(builder, attributes, images, {"image", state.suffix}, state.state, count);
        }
    }

    button->UpdateSizeFromImage();
    // Neither dimension follows the container: both flags are false, and the size is the one just
    // taken from the images.
    PlaceWidget(builder, attributes, button, button->GetSize(), false, false, true);
}

AttributeNames CImageParamButtonElement::Attributes() const
{
    // The empty prefix must match the one Start passes to ReadDragControlAttributes, or the names
    // accepted would differ from the names read.
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames(""),
                      {"param_id", "image*", "file_mode", "smooth", "loop"}});
}

void CImageParamButtonElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageParamToggleSwitchElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* toggle = new CImageParamToggleSwitch(Model(builder).GetFallbackParameter());
    builder.GetSkinWindow().AddOwnedObject(toggle);
    // m_mapping, chosen when the element is constructed, goes to the reader along with the
    // attributes. The multi-position button passes no mapping and gets the reader's default.
    ReadDragControlAttributes<IParamControl>(builder, attributes, toggle->GetControl(), "",
                                             toggle->GetPartsGoneNotifier(), m_mapping);
    ApplyWindowAttributes(builder, toggle, attributes, true);
    BindParameterAttribute(builder, attributes, &toggle->GetControl(), &CParamControl::SetParameter);

    // There is no positions count here, so each state takes one entry and the image is not
    // divided.
    SetButtonStateImages(builder, attributes, toggle->GetImages());
    toggle->UpdateSizeFromImage();
    PlaceWidget(builder, attributes, toggle, toggle->GetSize(), false, false, true);
}

AttributeNames CImageParamToggleSwitchElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      DragControlAttributeNames(""),
                      {"param_id", "image*"}});
}

void CImageParamToggleSwitchElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageActionButtonElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    // Same scheme as the parameter buttons, with an action: the button starts on the fallback
    // action and BindActionAttribute replaces it through the action link.
    auto* button = new CImageActionButton(Model(builder).GetFallbackAction());
    builder.GetSkinWindow().AddOwnedObject(button);
    BindActionAttribute(builder, attributes, &button->GetActionLink(), &CActionLink::SetAction);
    ApplyWindowAttributes(builder, button, attributes, true);

    SetButtonStateImages(builder, attributes, button->GetImages());
    button->UpdateSizeFromImage();
    PlaceWidget(builder, attributes, button, button->GetSize(), false, false, true);
}

AttributeNames CImageActionButtonElement::Attributes() const
{
    // No drag control names are joined in, because Start reads no such attributes for this button.
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      {"image*", "action", "action_id"}});
}

void CImageActionButtonElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
