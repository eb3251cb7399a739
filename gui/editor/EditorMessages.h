#pragma once

class CLiveness;
class IGUIWindow;

/**
 * A message box with an "OK" button and `icon` (MB_ICONERROR, ...) owned by
 * `owner`'s native window (by none without an owner). Its modal loop may let
 * the host delete the editor whose `life` is given: false then, and the
 * caller touches nothing of it. GUI thread.
 */
bool ShowEditorMessage(const CLiveness& life, IGUIWindow* owner, const char* text, const char* caption,
                       unsigned int icon);
