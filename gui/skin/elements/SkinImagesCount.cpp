#include "gui/skin/elements/SkinImagesCount.h"

#include "core/IMessageLog.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/widgets/ClampImagesCount.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"

#include <string>

int32_t ReadImagesCount(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    int32_t count = 2;
    if (!ReadIntegerAttribute(attributes, "images_count", count))
    {
        return 2;
    }
    const int32_t used = ClampImagesCount(count);
    if (used != count)
    {
        const std::string text = std::string(builder.GetElementName()) + ", images_count '" +
                                 attributes->GetAttribute("images_count") +
                                 "' : Invalid images count. Using " + std::to_string(used) + ".";
        builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
    }
    return used;
}
