#pragma once

// The host's side of a GUI test on the headless display: a fresh window
// manager whose failures (a window used wrongly) the test collects, and a
// visible top-level window standing for the host's editor window.

#include "platform/WinTypes.h"
#include "platform/headless/driver/Headless.h"

#include <string>
#include <vector>

namespace headless_host
{
/** The window class of the host windows, for tests that make further plain windows of it. */
constexpr const char* kHostWindowClass = "HeadlessTestHost";

/** Resets the headless window manager; its failure reports go to `failures`, which must outlive the test. */
void ResetDisplay(std::vector<std::string>& failures);

/** A visible top-level window with a default window procedure at {x, y, width, height}, or null. */
HWND CreateHostWindow(int x, int y, int width, int height);

/**
 * What a skin shows in `window`: the skin covers the window's top left in its background colour and the
 * rest stays black, so the picture is cut where the top row and the left column leave that colour.
 */
headless::Image CaptureSkin(HWND window);
} // namespace headless_host
