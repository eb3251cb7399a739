#include "gui/skin/SkinDeclaredSize.h"

#include "core/CMessageLog.h"
#include "gui/skin/SkinAttributes.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IElementHandler.h"
#include "lang/XMLAttributeReaders.h"

#include <algorithm>

namespace
{
/** Takes the width and height of the first SKIN element. */
class CDeclaredSizeHandler : public IElementHandler
{
public:
    CDeclaredSizeHandler(SGUISize& size, bool& declared) : m_size(size), m_declared(declared) {}
    void Handle(const IXMLAttributeList* attributes) override
    {
        if (m_seen || attributes == nullptr)
        {
            return;
        }
        m_seen = true;
        int32_t width = 0;
        int32_t height = 0;
        m_declared = ReadIntegerAttribute(attributes, "width", width) &&
                     ReadIntegerAttribute(attributes, "height", height) && width > 0 && height > 0;
        if (m_declared)
        {
            // The build clamps the editor to what a screen shows; the declared size answers alike.
            const SGUISize screen = SkinLimits::ScreenSize();
            m_size = SGUISize{std::min(width, screen.width), std::min(height, screen.height)};
        }
    }

private:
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
    parser.RegisterStartHandler("SKIN", new CDeclaredSizeHandler(declaredSize, declared));
    if (!parser.ParseFile(path) || !declared)
    {
        return false;
    }
    size = declaredSize;
    return true;
}
