#pragma once

#include "gui/skin/CSkinParser.h"
#include "gui/skin/elements/CSkinElement.h"

class CModelBuilder;
class CSkinBuilder;
template <class B> class TElementTable;

/**
 * The skin language of the older generation (version 1.2.4): one skin file
 * holds the editor's look and its model objects; the reader knows INCLUDE
 * and DEFINE only. Its elements are the current generation's binders, each
 * told by one line what this revision reads differently.
 */
namespace older
{
/** The language version the older engine reports. */
constexpr const char* kLanguageVersion = "1.2.4";

/** The older SKIN: "show_presets_export", the refresh times, no opacity, links at its end, no model root. */
const CSkinElement::SRules& GetSkinRootRules();

/** Adds the older revision's skin elements, in the order its reader registers them. */
void RegisterSkinElements(TElementTable<CSkinBuilder>& table);
/** Adds the older revision's model elements (those that a skin holds). */
void RegisterModelElements(TElementTable<CModelBuilder>& table);

/** The whole language, made once for the process. */
const SSkinLanguage& GetSkinLanguage();
/** The older skin reader's XML dialect: INCLUDE and DEFINE only, no substitution of any kind. */
const SXMLDialect& XMLDialect();
} // namespace older
