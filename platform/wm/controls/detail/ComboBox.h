#pragma once
// What the combo box's field (ComboBox.cpp) and its dropped list (ComboList.cpp) share: the
// data of both windows, and the steps each takes of the other.

#include "platform/wm/detail/Controls.h"

#include <string>
#include <vector>

namespace wm
{
namespace detail
{
namespace combo
{

constexpr int kTextPadding = 3;

struct ComboItem
{
    std::string text;
    LPARAM data = 0;
};

struct ComboData : ControlData
{
    std::vector<ComboItem> items;
    int selection = -1;
    /** The height the window was given: the dropped list's. */
    int droppedHeight = 0;
    int droppedWidth = 0;
    /** The dropped list, null while closed. */
    HWND list = nullptr;
};

struct ListData : ControlData
{
    HWND combo = nullptr;
    int hot = -1;
    int top = 0;
    int visible = 1;
    int itemHeight = 1;
    bool dragging = false;
    int grab = 0;
};

enum class CloseMode
{
    Commit,
    Cancel,
    /** Programmatic: CBN_CLOSEUP only. */
    Quiet,
    /** The combo box goes: nothing is sent. */
    Silent,
};

int Count(const ComboData& data);

/** Scrolls the dropped list so that `top` is its first row (clamped). */
void SetTop(HWND hwnd, const ComboData& combo, ListData& list, int top);
/** Marks an item of the dropped list, scrolling it into view. */
void SetHot(HWND hwnd, const ComboData& combo, ListData& list, int hot);
/** Closes the dropped list; a choice of the user is committed or cancelled as `mode` says. */
void Close(HWND hwnd, CloseMode mode, int choice);

} // namespace combo
} // namespace detail
} // namespace wm
