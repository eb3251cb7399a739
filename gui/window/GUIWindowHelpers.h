#pragma once

#include "gui/types/GUITypes.h"
#include "platform/WinTypes.h"

class IGUIWindow;

/** The window property that binds a native window to its toolkit object: it holds the object's IGUIWindow*.
 */
constexpr const char* kGUIWindowPropertyName = "_CGUIWindow::Ptr_";

/** The overlap of two rectangles; disjoint ones give width or height 0 at the larger origin. */
SGUIRect IntersectRects(const SGUIRect& a, const SGUIRect& b);
/** The screen point in the client coordinates of the window's native window. */
void ScreenToClientPoint(IGUIWindow* window, SGUIPoint& point);
/** Centres the window on its owner, or on the screen without one; never at a negative coordinate. */
void CenterWindow(IGUIWindow* window);
/** The first window without WS_CHILD at or above the window's native window; null when there is none. */
HWND GetTopLevelHandle(IGUIWindow* window);
/**
 * Invalidates, in every shown transparent toolkit window above `window`
 * among its siblings, the part that overlaps `rect` (relative to the
 * window's top-left corner).
 */
void InvalidateTransparentSiblings(const SGUIRect& rect, IGUIWindow* window);
/** The toolkit object attached to a native window through its property; null for any other window. */
IGUIWindow* GetAttachedWindow(HWND handle);
