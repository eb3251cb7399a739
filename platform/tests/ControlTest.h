#pragma once

#include "WindowTest.h"

#include <string>
#include <utility>
#include <vector>

/**
 * The controls' tests: a dialog-like top-level window (COLOR_BTNFACE
 * background, logging like every test window) at (100, 100) that the
 * controls are made in, with the common controls registered, plus input
 * helpers in client coordinates and PNG snapshots.
 */
class ControlTest : public WindowTest
{
protected:
    static constexpr const char* kDialogClass = "PlatformControlTestDialog";
    static constexpr int kRootX = 100;
    static constexpr int kRootY = 100;

    void SetUp() override;

    /** A control (or any window) in the dialog; `rect` is {x, y, width, height}. */
    HWND Control(const char* className, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                 const char* text = "", HWND parent = nullptr, int id = 0);
    /** Moves the mouse to a client point of the window (no button). */
    void MoveTo(HWND hwnd, int x, int y);
    /** Moves there, presses and releases the left button, and pumps. */
    void Click(HWND hwnd, int x, int y);
    /** A key pressed and released, pumped (TranslateMessage makes the characters). */
    void Press(UINT key);
    /** The same with Shift held. */
    void PressShifted(UINT key);
    /** Typed on a US keyboard: letters, digits, space and ". , -". */
    void Type(const char* text);

    /** The notification codes of WM_COMMAND that the dialog (or `parent`) received from the control. */
    std::vector<WORD> Commands(HWND control) const;
    /** The WM_NOTIFY codes received from the control, in order. */
    std::vector<UINT> Notifications(HWND control) const { return Filter(m_notifications, control); }
    void ClearNotifications()
    {
        m_notifications.clear();
        ClearLog();
    }

    /** The pixels of a window (its whole rectangle) as shown in its root, with `margin` pixels around. */
    headless::Image Shot(HWND hwnd, int margin = 2) const;

    HWND m_dialog = nullptr;
    /** Called before the logging answer; may answer a message itself. */
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> m_answer;

private:
    static std::vector<UINT> Filter(const std::vector<std::pair<HWND, UINT>>& list, HWND control);
    std::vector<std::pair<HWND, UINT>> m_notifications;
};

/**
 * Snapshot sheets: cells in rows on a COLOR_BTNFACE background, compared
 * with a committed PNG under tests/data/controls. With PLATFORM_UPDATE_GOLDEN
 * in the environment the PNG is written instead (and must then be looked
 * at).
 */
class CSnapshotSheet
{
public:
    void Add(int row, const headless::Image& cell);
    headless::Image Compose() const;
    void ExpectMatches(const std::string& name) const;

private:
    std::vector<std::vector<headless::Image>> m_rows;
};

/** The colour of a pixel as a COLORREF. */
inline COLORREF ColourAt(const headless::Image& image, int x, int y)
{
    const uint32_t pixel = image.At(x, y);
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}
