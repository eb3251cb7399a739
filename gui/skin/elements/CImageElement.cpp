/*
 * Builds a picture widget and a nine-piece frame from their attributes. Both Start methods push
 * the element style, hand a new widget to the skin window, apply the window attributes, load the
 * pictures and only then work out the size, because the size depends on what was loaded.
 * PlaceWidget comes last and receives that size with one flag per dimension, set where the widget
 * follows its container. End closes what Start opened through the builder's EndWidget.
 */
#include "gui/skin/elements/CImageElement.h"

#include "core/IMessageLog.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinStateImages.h"
#include "gui/widgets/CImageGroupBox.h"
#include "gui/widgets/CImageWidget.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"

#include <algorithm>
#include <string>

namespace
{
/**
 * A size of the box as given, or -1 (the content's size) when it is less than `least`, the corners of the
 * box's frame, which a smaller box could not draw; that with a warning.
 */
int32_t ReadBoxSize(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                    int32_t least)
{
    const int32_t size = ReadSizeAttribute(builder, attributes, name);
    // A negative size means none was given and passes through. With corners 12 + 12 pixels wide,
    // least is 24: "24" is kept, "20" is reported and becomes -1.
    if (size < 0 || size >= least)
    {
        return size;
    }
    const std::string line = std::string(builder.GetElementName()) + ", " + name + " '" +
                             attributes->GetAttribute(name) + "': smaller than the box's frame (" +
                             std::to_string(least) + " pixels), using the content's " + name;
    builder.Log(IMessageLog::LEVEL_WARNING, line.c_str());
    return -1;
}
} // namespace

void CImageElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* image = new CImageWidget;
    builder.GetSkinWindow().AddOwnedObject(image);
    ApplyWindowAttributes(builder, image, attributes, false);

    // The picture decides how the widget paints, whatever offscreen_type said.
    const SStateImage loaded = LoadImageAttribute(builder, attributes, "image");
    image->SetOffscreenBuffer(loaded.hasAlpha ? 1 : 0);
    PutStateImage(image->GetImages(), 0, loaded);
    const bool repeat = AttributeEquals(attributes, "repeat", "true");
    if (repeat)
    {
        // Tiling sets the buffer type to 1 even for a picture without alpha, so this must follow
        // the choice made from hasAlpha.
        image->SetOffscreenBuffer(1);
    }
    image->SetRepeat(repeat);
    image->UpdateSizeFromImage();

    const int32_t width = ReadSizeAttribute(builder, attributes, "width");
    const int32_t height = ReadSizeAttribute(builder, attributes, "height");
    // Read after UpdateSizeFromImage, since it stands in for a missing width or height: a 64 x 32
    // picture with width "100" gives 100 x 32.
    const SGUISize drawn = image->GetTiledImage().GetSize();
    const SGUISize size{width >= 0 ? width : drawn.width, height >= 0 ? height : drawn.height};
    // Only a tiled picture follows its container, and only in a dimension without a size. A
    // picture drawn once keeps its own size there.
    PlaceWidget(builder, attributes, image, size, width < 0 && repeat, height < 0 && repeat, true);
}

AttributeNames CImageElement::Attributes() const
{
    return JoinNames(
        {WidgetLayoutAttributeNames(), StyleAttributeNames(), WindowAttributeNames(), {"image*", "repeat"}});
}

void CImageElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}

void CImageGroupBoxElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    PushElementStyle(builder, attributes);
    auto* box = new CImageGroupBox;
    builder.GetSkinWindow().AddOwnedObject(box);
    ApplyWindowAttributes(builder, box, attributes, false);

    const struct
    {
        const char* suffix;
        NinePiece::EPiece piece;
    } pieces[] = {{"_top_left", NinePiece::TopLeft},        {"_top", NinePiece::Top},
                  {"_top_right", NinePiece::TopRight},      {"_left", NinePiece::Left},
                  {"_center", NinePiece::Center},           {"_right", NinePiece::Right},
                  {"_bottom_left", NinePiece::BottomLeft},  {"_bottom", NinePiece::Bottom},
                  {"_bottom_right", NinePiece::BottomRight}};
    for (const auto& piece : pieces)
    {
        // Each piece has its own image set and uses only entry 0, as the frame has no states. The
        // name is joined from both parts, such as "image_top_left".
        SetStateImage(builder, attributes, box->GetPiece(piece.piece).GetImages(), 0,
                      {"image", piece.suffix});
    }

    // The corners are measured here because their sizes come from the pictures loaded by the loop
    // above.
    const auto corner = [box](NinePiece::EPiece piece) { return box->GetPiece(piece).GetImageSize(); };
    const SGUISize topLeft = corner(NinePiece::TopLeft);
    const SGUISize topRight = corner(NinePiece::TopRight);
    const SGUISize bottomLeft = corner(NinePiece::BottomLeft);
    const SGUISize bottomRight = corner(NinePiece::BottomRight);
    // The wider of the top and bottom corner pairs sets the limit: 10 + 12 above and 8 + 16 below
    // give 24.
    const int32_t width =
        ReadBoxSize(builder, attributes, "width",
                    std::max(topLeft.width + topRight.width, bottomLeft.width + bottomRight.width));
    const int32_t height =
        ReadBoxSize(builder, attributes, "height",
                    std::max(topLeft.height + bottomLeft.height, topRight.height + bottomRight.height));
    // The -1 of a missing size is not passed on as a size: it becomes 0, and the flag beside it
    // tells that the container decides.
    PlaceWidget(builder, attributes, box, SGUISize{width < 0 ? 0 : width, height < 0 ? 0 : height}, width < 0,
                height < 0, true);
    // The box is sized directly only when both dimensions are known, because SetSize takes the two
    // together and a -1 must not reach it.
    if (width >= 0 && height >= 0)
    {
        box->SetSize(SGUISize{width, height});
    }
}

AttributeNames CImageGroupBoxElement::Attributes() const
{
    return JoinNames(
        {WidgetLayoutAttributeNames(), StyleAttributeNames(), WindowAttributeNames(), {"image*"}});
}

void CImageGroupBoxElement::End(CSkinBuilder& builder) const
{
    builder.EndWidget();
}
