/*
 * Builds the text of an About box and shows it. MakeAboutBoxTexts assembles everything from its
 * arguments without touching a window, and ShowAbout passes the result to a modal message box.
 * Null descriptions and null skin texts are accepted, so a box can be made without product or skin
 * data.
 */
#include "gui/editor/AboutBox.h"

#include "core/GUIThreadCheck.h"
#include "core/IModuleInfo.h"
#include "gui/editor/MakerWebSite.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUserModal.h"
#include "plugin/IPluginContext.h"

namespace
{
constexpr const char* kMaker = "Torvane Audio";
constexpr const char* kUnknownProduct = "This Plug-in";
constexpr const char* kLicenceNotice =
    "\nThis software uses the Apache Xerces-C++ XML parser, licensed under the Apache License, "
    "Version 2.0 (https://www.apache.org/licenses/LICENSE-2.0).";

std::string TextOf(const char* text)
{
    return text != nullptr ? text : "";
}

// With `always` the label appears even when the value is null or empty; otherwise such a line is
// left out whole.
void AppendLine(std::string& text, const char* label, const char* value, bool always)
{
    if (always || (value != nullptr && value[0] != '\0'))
    {
        text += label;
        text += TextOf(value);
    }
}
} // namespace

SAboutBoxTexts MakeAboutBoxTexts(const IModuleInfo* description, const SAboutSkinTexts& skin,
                                 const SAboutRules& rules)
{
    SAboutBoxTexts about;
    // Only a null description gives "This Plug-in"; a description whose title is null gives an
    // empty name.
    const std::string product = description != nullptr ? TextOf(description->GetTitle()) : kUnknownProduct;
    about.title = "About " + product;
    about.text = product;
    if (description != nullptr)
    {
        about.text += " (v" + TextOf(description->GetVersion()) + ")";
    }
    about.text += std::string("\nby ") + kMaker;
    SMakerWebSite site;
    if (GetMakerWebSite(description, site))
    {
        about.text += " (" + site.host + ")";
    }
    about.text += "\n";
    AppendLine(about.text, "\nSkin: ", skin.name, false);
    AppendLine(about.text, "\nSkin Design: ", skin.author, false);
    AppendLine(about.text, "\nSkin Comment: ", skin.comment, false);
    AppendLine(about.text, rules.languageLabel, skin.languageVersion, true);
    if (rules.engineVersion)
    {
        AppendLine(about.text, "\nSkinning Engine Version: ", skin.engineVersion, true);
    }
    if (rules.licenceNotice)
    {
        about.text += "\n";
        about.text += kLicenceNotice;
    }
    return about;
}

void ShowAbout(IGUIWindow& owner, const IPluginContext& context, const SAboutSkinTexts& skin,
               const SAboutRules& rules)
{
    GUI_THREAD_ONLY();
    // The texts are a local copy, so they stay valid if the owner is destroyed while the box is
    // open.
    const SAboutBoxTexts about = MakeAboutBoxTexts(context.GetProductInfo(), skin, rules);
    MessageBoxA(owner.GetHandle(), about.text.c_str(), about.title.c_str(), MB_OK | MB_ICONINFORMATION);
}
