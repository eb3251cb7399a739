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

/** Which lines an editor generation's About box has; default-constructed, the current generation's. */
struct SAboutRules
{
    /** The label of the skin language's version line, which every About box has. */
    const char* languageLabel = "\nSkin Language Version: ";
    /** The skinning engine's version line. */
    bool engineVersion = true;
    /** The blank line and the XML parser's licence notice at the end. */
    bool licenceNotice = true;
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
 * language version, and as `rules` say its engine version and the licence
 * notice of the XML parser.
 */
SAboutBoxTexts MakeAboutBoxTexts(const IModuleInfo* description, const SAboutSkinTexts& skin,
                                 const SAboutRules& rules = SAboutRules());

/**
 * "About": shows MakeAboutBoxTexts for the context's product description in
 * an information message box owned by `owner`, and returns when the user
 * closed it (or the owner was destroyed meanwhile: nothing is touched after
 * the box). GUI thread.
 */
void ShowAbout(IGUIWindow& owner, const IPluginContext& context, const SAboutSkinTexts& skin,
               const SAboutRules& rules = SAboutRules());
