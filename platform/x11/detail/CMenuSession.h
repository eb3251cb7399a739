#pragma once

// A popup menu drawn by the layer: one borderless popup window per open
// level (the menu and the submenus opened from it), the pointer captured
// by the first, so that a click anywhere else dismisses the menu. The mouse
// chooses by a release over an item; the keys move, open and close levels,
// choose (Return) and dismiss (Escape).

#include "platform/x11/detail/CModalSession.h"

namespace x11
{
namespace detail
{

class CMenuSession : public CModalSession
{
public:
    /** Shows the menu; false when it could not be. */
    bool Open(const wm::MenuRequest& request);
    ~CMenuSession() override;

protected:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Level
    {
        HWND hwnd = nullptr;
        std::vector<wm::MenuItem> items;
        /** Item rectangles, client coordinates. */
        std::vector<RECT> rects;
        int hot = -1;
    };

    bool OpenLevel(const std::vector<wm::MenuItem>& items, POINT at, UINT flags, const RECT* beside);
    void CloseLevelsAfter(size_t level);
    /** The level and item under a screen point; false outside every level. */
    bool HitTest(POINT screen, size_t* level, int* item) const;
    void SetHot(size_t level, int item);
    void Choose(size_t level, int item);
    void Paint(HWND hwnd);
    void OnKey(UINT key);

    std::vector<Level> m_levels;
    HWND m_owner = nullptr;
    HWND m_previousFocus = nullptr;
    bool m_closing = false;
};

} // namespace detail
} // namespace x11
