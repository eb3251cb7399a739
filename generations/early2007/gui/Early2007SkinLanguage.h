#pragma once

#include "gui/skin/CSkinParser.h"
#include "gui/skin/elements/CSkinElement.h"

class CModelBuilder;
class CSkinBuilder;
template <class B> class TElementTable;

/**
 * The skin language of the early-2007 generation (version 1.3.1), written
 * over the older one: the older reader with TEMPLATE and VARIABLE, nearly
 * the current vocabulary, the model objects inside the skin. Its elements
 * are the current generation's binders, each told by one line what this
 * revision reads differently.
 */
namespace early2007
{
/** The language version the early-2007 engine reports. */
constexpr const char* kLanguageVersion = "1.3.1";

/** The early-2007 SKIN: the older one's, with the window's opacity and the widget-building pass. */
const CSkinElement::SRules& GetSkinRootRules();

/** Adds the early-2007 revision's skin elements, in the order its reader registers them. */
void RegisterSkinElements(TElementTable<CSkinBuilder>& table);
/** Adds the early-2007 revision's model elements (those that a skin holds). */
void RegisterModelElements(TElementTable<CModelBuilder>& table);

/** The whole language, made once for the process. */
const SSkinLanguage& GetSkinLanguage();
/** The early-2007 skin reader's XML dialect: INCLUDE, DEFINE, TEMPLATE and VARIABLE. */
const SXMLDialect& XMLDialect();
} // namespace early2007
