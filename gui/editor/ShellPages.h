#pragma once

#include <string>

class IPluginContext;

// The product's pages that the editor opens with the desktop's own
// application (ShellExecuteA: xdg-open started with an argument vector,
// never a shell). The manual is the product's "manual.pdf" in its data
// folder (IProductPaths::GetManualPath); the web pages are on the maker's
// site, whose scheme and host the product description names (see
// GetMakerWebSite). GUI thread.

/** What an opener did. */
enum class EShellOpen
{
    /** The desktop's application was started with the page. */
    Opened,
    /** There was nothing to open: no product paths, no description or no usable address, a missing manual. */
    NothingToOpen,
    /** There is a page, but no application could be started for it (xdg-open is not installed, say). */
    NotStarted,
};

/** An opener's outcome and the page it tried (the address or the file; empty when there was none). */
struct SShellOpen
{
    EShellOpen outcome = EShellOpen::NothingToOpen;
    std::string target;
};

/** Whether the manual is there as a regular file: the condition of the "User Manual" menu entry. */
bool ManualExists(const IPluginContext& context);
/** "User Manual": the manual. */
SShellOpen OpenManual(const IPluginContext& context);
/** "Check for Updates": the maker's site with "/?plugin". */
SShellOpen OpenWebsite(const IPluginContext& context);
/** "Get More Skins": the maker's skins page, "/Skins/?plugin". */
SShellOpen OpenSkinsPage(const IPluginContext& context);
