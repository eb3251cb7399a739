#pragma once

class IPluginContext;

// The product's pages that the editor opens with the desktop's own
// application (ShellExecuteA: xdg-open started with an argument vector,
// never a shell). The manual is the product's "manual.pdf" in its data
// folder (IProductPaths::GetManualPath); the web pages are on the maker's
// site, whose scheme and host the product description names (see
// GetMakerWebSite). Each opener is true when the application was started,
// false when there was nothing to open (no product paths, no description or
// no usable address, a missing manual) or it could not be started.
// GUI thread.

/** Whether the manual is there as a regular file: the condition of the "User Manual" menu entry. */
bool ManualExists(const IPluginContext& context);
/** "User Manual": the manual. */
bool OpenManual(const IPluginContext& context);
/** "Check for Updates": the maker's site with "/?plugin". */
bool OpenWebsite(const IPluginContext& context);
/** "Get More Skins": the maker's skins page, "/Skins/?plugin". */
bool OpenSkinsPage(const IPluginContext& context);
