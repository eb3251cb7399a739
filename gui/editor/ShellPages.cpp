/*
 * Opens the product's manual or a page of the maker's site through the shell, and reports the
 * target and whether it started. Without a manual file or a valid maker address, a default
 * `SShellOpen` is returned and the shell is not called.
 */
#include "gui/editor/ShellPages.h"

#include "core/IProductPaths.h"
#include "gui/editor/MakerWebSite.h"
#include "platform/ShellApi.h"
#include "platform/WinUser.h"
#include "plugin/IPluginContext.h"

#include <string>
#include <sys/stat.h>
#include <utility>

namespace
{
const char* ManualPath(const IPluginContext& context)
{
    const IProductPaths* paths = context.GetProductPaths();
    // An empty string stands for missing product paths, so `ManualExists` can test the first
    // character without a null check here.
    return paths != nullptr ? paths->GetManualPath() : "";
}

SShellOpen Open(std::string target)
{
    // `ShellExecuteA` returns a value above 32 on success and an error code otherwise.
    const bool started = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr,
                                                                 nullptr, SW_SHOWNORMAL)) > 32;
    return SShellOpen{started ? EShellOpen::Opened : EShellOpen::NotStarted, std::move(target)};
}

SShellOpen OpenMakerPage(const IPluginContext& context, const char* page)
{
    SMakerWebSite site;
    if (!GetMakerWebSite(context.GetProductInfo(), site))
    {
        return SShellOpen{};
    }
    // `origin` ends without a '/', so `page` has to begin with one.
    return Open(site.origin + page);
}
} // namespace

bool ManualExists(const IPluginContext& context)
{
    const char* path = ManualPath(context);
    struct stat status;
    return path[0] != '\0' && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

SShellOpen OpenManual(const IPluginContext& context)
{
    if (!ManualExists(context))
    {
        return SShellOpen{};
    }
    return Open(ManualPath(context));
}

SShellOpen OpenWebsite(const IPluginContext& context)
{
    return OpenMakerPage(context, "/?plugin");
}

SShellOpen OpenSkinsPage(const IPluginContext& context)
{
    return OpenMakerPage(context, "/Skins/?plugin");
}
