#pragma once

class CMessageLog;
class IGUIWindow;

/**
 * Turns the lines a skin build left in the log into at most one message
 * box, owned by the window's native window (none for a null window or one
 * without a handle): "Skin Parsing Error" listing every error and, as the
 * skin asks, its warnings and info lines, in the order they came; else
 * "Skin Parsing Warning" when warnings are shown; else "Skin Parsing Info"
 * when info is shown. Without errors it first adds "Skin parsing
 * successful" (info) to the log. A box lists at most the lines a screen
 * shows, each cut at 200 characters, then "… and N more"; the log keeps
 * them all. Modal; GUI thread.
 */
void ReportSkinParseResult(IGUIWindow* window, CMessageLog& log, bool showWarnings, bool showInfo);
