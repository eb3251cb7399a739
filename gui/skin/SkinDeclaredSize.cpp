#include "gui/skin/SkinDeclaredSize.h"

#include "core/CFilePath.h"
#include "core/CMessageLog.h"
#include "core/TArray.h"
#include "gui/draw/BitmapFileInfo.h"
#include "gui/skin/SkinAttributes.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IElementHandler.h"
#include "lang/XMLAttributeReaders.h"

#include <algorithm>

namespace
{
/**
 * A size attribute as the SKIN element takes it: -1 when it is missing, not a number or -1 (the
 * dimension is left to the background), 0 for the other values below 1 (a skin the build refuses).
 */
int32_t ReadDimension(const IXMLAttributeList* attributes, const char* name)
{
    int32_t value = -1;
    if (!ReadIntegerAttribute(attributes, name, value) || value == -1)
    {
        return -1;
    }
    return std::max(value, 0);
}

/** Takes the size of the first SKIN element: its width and height, else its background picture's. */
class CDeclaredSizeHandler : public IElementHandler
{
public:
    CDeclaredSizeHandler(CXMLLanguageParser& parser, SGUISize& size, bool& declared)
        : m_parser(parser), m_size(size), m_declared(declared)
    {
    }
    void Handle(const IXMLAttributeList* attributes) override
    {
        if (m_seen || attributes == nullptr)
        {
            return;
        }
        m_seen = true;
        int32_t width = ReadDimension(attributes, "width");
        int32_t height = ReadDimension(attributes, "height");
        if (width < 0 || height < 0)
        {
            // The build gives a dimension the skin leaves out the size of a background that is not tiled.
            const SGUISize background = BackgroundSize(attributes);
            width = width < 0 ? background.width : width;
            height = height < 0 ? background.height : height;
        }
        m_declared = width > 0 && height > 0;
        if (m_declared)
        {
            // The build clamps the editor to what a screen shows; the declared size answers alike.
            const SGUISize screen = SkinLimits::ScreenSize();
            m_size = SGUISize{std::min(width, screen.width), std::min(height, screen.height)};
        }
    }

private:
    /** The header's size of the untiled background picture; (0, 0) without one. */
    SGUISize BackgroundSize(const IXMLAttributeList* attributes)
    {
        static const char* const s_name[] = {"background_image"};
        CTextString path("");
        if (AttributeEquals(attributes, "repeat", "true") ||
            !m_parser.FindPathAttribute(attributes, TArray<const char*>(1, s_name), path))
        {
            return SGUISize{};
        }
        CTextString found;
        const SBitmapFileInfo info = ReadBitmapFileInfo(
            CFilePath::FindExisting(path.GetText(), found) ? found.GetText() : path.GetText());
        return info.kind == EBitmapFile::Bitmap ? SGUISize{info.width, info.height} : SGUISize{};
    }

    CXMLLanguageParser& m_parser;
    SGUISize& m_size;
    bool& m_declared;
    bool m_seen = false;
};
} // namespace

bool ReadSkinDeclaredSize(const char* path, SGUISize& size)
{
    if (path == nullptr || path[0] == '\0')
    {
        return false;
    }
    // Every other element is skipped; what the log gathers about them is nobody's business here.
    CMessageLog log;
    SGUISize declaredSize;
    bool declared = false;
    CXMLLanguageParser parser(&log);
    parser.RegisterStartHandler("SKIN", new CDeclaredSizeHandler(parser, declaredSize, declared));
    if (!parser.ParseFile(path) || !declared)
    {
        return false;
    }
    size = declaredSize;
    return true;
}
