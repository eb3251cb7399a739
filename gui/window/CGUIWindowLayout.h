#pragma once

#include "gui/window/CGUIBoxLayout.h"

class IGUIWindow;

/** How a window layout item sizes its window. */
enum class EWindowLayoutSizing : int32_t
{
    /**
     * The item remembers the window's size at its first measure (or a fixed size given before it) and
     * gives it back on every later measure on the axes without auto size; the window is resized when
     * the item is placed.
     */
    RemembersFirstSize,
    /**
     * No remembered size: each measure keeps the window's current size on the axes without auto size
     * and resizes the window at once, as setting the item's size does; placing only moves it.
     */
    FollowsWindow,
};

/**
 * Binds a layout tree to a window: its children are laid out in the
 * window's client area by an inner box, the window is sized to that content
 * plus its frame (per axis, with auto width and auto height; otherwise it
 * keeps the size it had when first measured or the size it was given, or
 * the size it has, by its sizing rule) and placed in its parent window.
 */
class CGUIWindowLayout : public CGUILayoutItem
{
public:
    /** The window is not owned and must outlive the layout's use. */
    CGUIWindowLayout(IGUIWindow* window, int32_t hMargin, int32_t vMargin, int32_t spacing,
                     int32_t orientation);
    ~CGUIWindowLayout() override;

    void AddChild(IGUILayoutItem* item, const LayoutPlacement& placement, LayoutOwnership ownership) override;
    void SetAlignment(int32_t hAlign, int32_t vAlign) override;
    void SetSize(const SGUISize& size) override;
    /**
     * The window's target size; given before the first measure, it is the size the window keeps on an
     * axis without auto size (rather than the window's size at that measure).
     */
    void SetFixedSize(const SGUISize& size) override;
    void Clear() override;
    void UpdatePreferredSize() override;
    void Arrange(const SGUIPoint& position) override;

    /** Set before the first measure. */
    void SetSizing(EWindowLayoutSizing sizing) { m_sizing = sizing; }
    EWindowLayoutSizing GetSizing() const { return m_sizing; }
    SGUISize GetTargetSize() const { return m_target; }

private:
    IGUIWindow* m_window;
    CGUIBoxLayout m_inner;
    SGUISize m_target;
    bool m_targetInitialised = false;
    EWindowLayoutSizing m_sizing = EWindowLayoutSizing::RemembersFirstSize;
};
