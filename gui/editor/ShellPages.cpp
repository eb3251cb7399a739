#include "gui/editor/ShellPages.h"

#include "core/IProductPaths.h"
#include "gui/editor/MakerWebSite.h"
#include "platform/ShellApi.h"
#include "platform/WinUser.h"
#include "plugin/IPluginContext.h"

#include <string>
#include <sys/stat.h>

namespace
{
const char* ManualPath(const IPluginContext& context)
{
    const IProductPaths* paths = context.GetProductPaths();
    return paths != nullptr ? paths->GetManualPath() : "";
}

bool Open(const char* target)
{
    return reinterpret_cast<INT_PTR>(
               ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool OpenMakerPage(const IPluginContext& context, const char* page)
{
    SMakerWebSite site;
    if (!GetMakerWebSite(context.GetProductInfo(), site))
    {
        return false;
    }
    return Open((site.origin + page).c_str());
}
} // namespace

bool ManualExists(const IPluginContext& context)
{
    const char* path = ManualPath(context);
    struct stat status;
    return path[0] != '\0' && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool OpenManual(const IPluginContext& context)
{
    const char* path = ManualPath(context);
    return path[0] != '\0' && Open(path);
}

bool OpenWebsite(const IPluginContext& context)
{
    return OpenMakerPage(context, "/?plugin");
}

bool OpenSkinsPage(const IPluginContext& context)
{
    return OpenMakerPage(context, "/Skins/?plugin");
}
