/*
 * Resolves the file attribute to a path, tries to acquire that font for the process and hands the
 * name to the skin window whether or not this worked; only the failing path adds an error line.
 */
#include "gui/skin/elements/CLoadFontElement.h"

#include "core/IMessageLog.h"
#include "core/TArray.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/skin/ISkinWindow.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"

#include <string>

void CLoadFontElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* value = attributes->GetAttribute("file");
    if (value == nullptr)
    {
        return;
    }
    CTextString path(value);
    const char* parts[] = {"file"};
    const bool inside =
        builder.GetParser().GetJoinedPathAttribute(attributes, TArray<const char*>(1, parts), path);
    // Starts as a copy of the path, so the window and the error line have a name even when inside
    // is false and Acquire is never called.
    CTextString file(path);
    if (inside && CSkinFonts::Acquire(path.GetText(), file))
    {
        builder.GetSkinWindow().AddFontFile(file.GetText());
        return;
    }
    // Handed over all the same: the window's release of a file never acquired changes nothing.
    builder.GetSkinWindow().AddFontFile(file.GetText());
    builder.Log(IMessageLog::LEVEL_ERROR, (std::string("Could not load font ") + file.GetText()).c_str());
}

AttributeNames CLoadFontElement::Attributes() const
{
    return {"file"};
}
