#include "gui/skin/elements/SkinImagesCount.h"

#include "core/IMessageLog.h"
#include "core/TArray.h"
#include "gui/draw/BitmapFileInfo.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/SkinAttributes.h"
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

/** The element's strip: its pixels along the frames and across them; 0 when it names no readable strip. */
struct SStrip
{
    int32_t length = 0;
    int32_t side = 0;
    /** The screen's pixels along the strip. */
    int32_t room = 0;
    /** Frames side by side (image_orientation "horizontal"), else one above the other. */
    bool horizontal = false;
};

SStrip ReadStrip(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    SStrip strip;
    if (AttributeEquals(attributes, "file_mode", "multiple"))
    {
        return strip;
    }
    static const char* const s_image[] = {"image"};
    CTextString file;
    if (!builder.GetParser().FindPathAttribute(attributes, TArray<const char*>(1, s_image), file))
    {
        return strip;
    }
    const SBitmapFileInfo info = ReadBitmapFileInfo(file.GetText());
    const SGUISize screen = SkinLimits::ScreenSize();
    strip.horizontal = AttributeEquals(attributes, "image_orientation", "horizontal");
    strip.length = strip.horizontal ? info.width : info.height;
    strip.side = strip.horizontal ? info.height : info.width;
    strip.room = strip.horizontal ? screen.width : screen.height;
    return strip;
}

/** "width x height" of a frame `along` the strip and `across` it. */
std::string FrameSize(const SStrip& strip, int32_t along, int32_t across)
{
    return strip.horizontal ? std::to_string(along) + " x " + std::to_string(across)
                            : std::to_string(across) + " x " + std::to_string(along);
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
    const SStrip strip = ReadStrip(builder, attributes);
    if (strip.length > 0 && used > strip.length)
    {
        used = strip.length;
        WarnImagesCount(builder, attributes, "More frames than the image has pixels.", used);
        return used;
    }
    // A frame longer than the screen can only be a count too small, as when a strip of square frames is
    // taken for one frame: its square frames are then counted.
    const int32_t frame = used > 0 ? strip.length / used : 0;
    if (frame > strip.room)
    {
        std::string why =
            "A frame of " + FrameSize(strip, frame, strip.side) + " pixels is larger than the screen";
        const int32_t squares =
            strip.side > 0 && strip.length % strip.side == 0 ? strip.length / strip.side : 0;
        if (squares > used && squares == ClampImagesCount(squares))
        {
            why += "; the image holds " + std::to_string(squares) + " frames of " +
                   FrameSize(strip, strip.side, strip.side);
            used = squares;
        }
        WarnImagesCount(builder, attributes, (why + ".").c_str(), used);
    }
    return used;
}
