#include "gui/skin/elements/SkinImagesCount.h"

#include "core/IMessageLog.h"
#include "core/TArray.h"
#include "gui/draw/BitmapFileInfo.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/widgets/ClampImagesCount.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"

#include <string>

namespace
{
void WarnImagesCount(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* why,
                     int32_t used)
{
    const std::string text = std::string(builder.GetElementName()) + ", images_count '" +
                             attributes->GetAttribute("images_count") + "' : " + why + " Using " +
                             std::to_string(used) + ".";
    builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
}

/** The pixels along which the element's strip holds its frames; 0 when it names no readable strip. */
int32_t StripLength(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    if (AttributeEquals(attributes, "file_mode", "multiple"))
    {
        return 0;
    }
    static const char* const s_image[] = {"image"};
    CTextString file;
    if (!builder.GetParser().FindPathAttribute(attributes, TArray<const char*>(1, s_image), file))
    {
        return 0;
    }
    const SBitmapFileInfo info = ReadBitmapFileInfo(file.GetText());
    return AttributeEquals(attributes, "image_orientation", "horizontal") ? info.width : info.height;
}
} // namespace

int32_t ReadImagesCount(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    int32_t count = 2;
    if (!ReadIntegerAttribute(attributes, "images_count", count))
    {
        if (attributes->GetAttribute("images_count") != nullptr)
        {
            WarnImagesCount(builder, attributes, "Not a number.", 2);
        }
        return 2;
    }
    int32_t used = ClampImagesCount(count);
    if (used != count)
    {
        WarnImagesCount(builder, attributes, "Invalid images count.", used);
        return used;
    }
    // A frame is at least one pixel of the strip: more frames than that would show nothing.
    const int32_t length = StripLength(builder, attributes);
    if (length > 0 && used > length)
    {
        used = length;
        WarnImagesCount(builder, attributes, "More frames than the image has pixels.", used);
    }
    return used;
}
