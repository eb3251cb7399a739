/*
 * Turns the root element into settings of the skin window and completes the build when the element
 * closes. Start fills in the texts, background, size, opacity and model settings, with m_rules
 * deciding which of them apply. End closes the widget and the model, places the root layout, caps
 * the window at the screen's size and runs the pending commands last. The modelRoot rule picks
 * matching halves: OnModelStart is paired with OnModelEnd, while ReadRefreshTimes is paired with
 * LinkObjects.
 */
#include "gui/skin/elements/CSkinElement.h"

#include "core/IMessageLog.h"
#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CTiledImage.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinProperties.h"
#include "gui/skin/SkinStateImages.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"

#include <algorithm>
#include <cstring>
#include <string>

void CSkinElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    ISkinWindow& window = builder.GetSkinWindow();
    // The two switches have opposite defaults: information is off unless "true", warnings are on
    // unless "false". A misspelt value therefore leaves either one at its default.
    window.SetShowInfo(AttributeEquals(attributes, "show_info", "true"));
    window.SetShowWarnings(!AttributeEquals(attributes, "show_warnings", "false"));
    window.SetText(attributes->GetAttribute("name"));
    window.SetAuthor(attributes->GetAttribute("author"));
    window.SetComment(attributes->GetAttribute("comment"));
    window.SetEngineVersion(m_rules.engineVersion);
    window.SetLanguageVersion(attributes->GetAttribute("language_version"));
    if (m_rules.presetsExport)
    {
        window.SetPresetsExport(AttributeEquals(attributes, "show_presets_export", "true"));
    }
    PushElementStyle(builder, attributes);

    // The background: a picture (tiled when repeat is "true"), else a colour.
    SGUISize size{0, 0};
    // Becomes false only when an untiled picture supplies the size; a dimension left out then
    // takes the picture's instead of following the content.
    bool mayFollowContent = true;
    SStateImage background = LoadImageAttribute(builder, attributes, "background_image");
    if (background.image != nullptr)
    {
        auto* tiled = new CTiledImage;
        tiled->GetImages().SetImage(0, *background.image, background.mouseMask.get());
        tiled->SetRepeat(AttributeEquals(attributes, "repeat", "true"));
        // A repeating picture fills whatever area there is, so it leaves the size open, as a plain
        // colour does.
        if (!tiled->IsRepeat())
        {
            size = background.image->GetSize();
            mayFollowContent = false;
        }
        window.SetBackground(tiled);
    }
    else
    {
        auto* color = new CGUIColorDrawable;
        color->SetColor(ReadColorAttribute(builder, attributes, "background_color", SRGBColor{0, 0, 0}));
        window.SetBackground(color);
    }

    ApplyWindowAttributes(builder, &window, attributes, true);

    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    for (const char* name : {"width", "height"})
    {
        // Only a size of exactly 0 is meant, since an absent one reads as negative. Logging does
        // not end the method: the rest of the setup still runs with that size.
        if ((std::strcmp(name, "width") == 0 ? width : height) == 0)
        {
            // An editor of no pixels shows nothing: such a skin fails like a broken one.
            const std::string text = std::string("SKIN, ") + name + " '" + attributes->GetAttribute(name) +
                                     "': a skin is at least one pixel wide and high";
            builder.Log(IMessageLog::LEVEL_ERROR, text.c_str());
        }
    }
    if (width >= 0 || height >= 0)
    {
        // A dimension the skin leaves out keeps what the background picture gave it, else the window's.
        const SGUISize kept = mayFollowContent ? window.GetSize() : size;
        // With an untiled 400 x 300 picture and only width 500 given, the size becomes 500 x 300.
        // When neither dimension is given this step is skipped, and the size stays the picture's
        // or 0 x 0.
        size = SGUISize{width >= 0 ? width : kept.width, height >= 0 ? height : kept.height};
    }
    PlaceWidget(builder, attributes, &window, size, width < 0 && mayFollowContent,
                height < 0 && mayFollowContent, true);

    const char* opacity = m_rules.windowOpacity ? attributes->GetAttribute("window.opacity") : nullptr;
    if (opacity != nullptr && opacity[0] != '\0')
    {
        // A percent sign selects the scale: with it the number goes through Percent and defaults
        // to 100, without it the number is a fraction and defaults to 1. The clamp turns "1.5"
        // into 1 and "-0.2" into 0.
        const float value = strchr(opacity, '%') != nullptr
                                ? Percent(GetFloatAttribute(attributes, "window.opacity", 100.0f))
                                : GetFloatAttribute(attributes, "window.opacity", 1.0f);
        window.SetSkinOpacity(std::min(std::max(value, 0.0f), 1.0f));
    }
    // Depends on the rule alone, so the property is published even when the skin gives no
    // window.opacity.
    if (m_rules.windowOpacity)
    {
        PublishSkinWindowProperty(builder);
    }
    if (m_rules.modelRoot)
    {
        builder.GetModelBuilder().OnModelStart(attributes);
    }
    else
    {
        builder.GetModelBuilder().ReadRefreshTimes(attributes, m_rules.checkedRefreshTimes);
    }
}

// The list does not vary with m_rules: show_presets_export and window.opacity are in it even where
// the rules make Start pass over them.
AttributeNames CSkinElement::Attributes() const
{
    return JoinNames({WidgetLayoutAttributeNames(),
                      StyleAttributeNames(),
                      WindowAttributeNames(),
                      {"show_info", "show_warnings", "background_image*", "background_color", "repeat",
                       "name", "author", "comment", "show_presets_export", "refresh_time_ms", "dsp.*",
                       "window.opacity", "language_version"}});
}

void CSkinElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
    if (m_rules.modelRoot)
    {
        builder.GetModelBuilder().OnModelEnd();
    }
    else
    {
        builder.GetModelBuilder().LinkObjects();
    }
    // Has to come before the size check, because placing the layout can still change a window that
    // follows its content.
    builder.PlaceRootLayout();
    // However large its content, an editor is no larger than a screen shows.
    ISkinWindow& window = builder.GetSkinWindow();
    const SGUISize size = window.GetSize();
    const SGUISize screen = SkinLimits::ScreenSize();
    if (size.width > screen.width || size.height > screen.height)
    {
        // Each dimension is capped separately and the proportions are not kept: 3000 x 500 on a
        // 1920 x 1080 screen becomes 1920 x 500.
        const SGUISize clamped{std::min(size.width, screen.width), std::min(size.height, screen.height)};
        window.SetSize(clamped);
        const std::string text = "SKIN: the skin is " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) + " pixels, more than a screen shows; using " +
                                 std::to_string(clamped.width) + " x " + std::to_string(clamped.height);
        builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
    }
    if (m_rules.logsWidgetBuilding)
    {
        builder.Log(IMessageLog::LEVEL_INFO, "Building widgets...");
    }
    // Left to the very end, so the commands run with the model finished, the layout placed and the
    // window at its final size.
    builder.RunPendingCommands();
}
