#pragma once

#include <string>

class IGUIWindow;
class IModuleInfo;
class IPluginContext;

/** What the loaded skin says about itself; null texts count as empty. */
struct SAboutSkinTexts
{
    /** The skin's name (the editor window's text). */
    const char* name = nullptr;
    const char* author = nullptr;
    const char* comment = nullptr;
    const char* languageVersion = nullptr;
    const char* engineVersion = nullptr;
};

/** The About box's caption and text. */
struct SAboutBoxTexts
{
    std::string title;
    std::string text;
};

/**
 * The About box of the product that `description` describes (null: an
 * unknown one, "This Plug-in"): the title, version and maker with the host of
 * the maker's web site (see GetMakerWebSite; without one the maker alone),
 * the skin's name, author and comment where the skin gave them, always its
 * language and engine versions, and the licence notice of the XML parser.
 */
SAboutBoxTexts MakeAboutBoxTexts(const IModuleInfo* description, const SAboutSkinTexts& skin);

/**
 * "About": shows MakeAboutBoxTexts for the context's product description in
 * an information message box owned by `owner`, and returns when the user
 * closed it (or the owner was destroyed meanwhile: nothing is touched after
 * the box). GUI thread.
 */
void ShowAbout(IGUIWindow& owner, const IPluginContext& context, const SAboutSkinTexts& skin);
