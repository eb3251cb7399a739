#pragma once

#include "gui/window/CGUIBoxLayout.h"

class IGUIWindow;

/**
 * Binds a layout tree to a window: its children are laid out in the
 * window's client area by an inner box, the window is sized to that content
 * plus its frame (per axis, with auto width and auto height; otherwise it
 * keeps the size it had when first measured or the size it was given) and
 * placed in its parent window.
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
    void SetFixedSize(const SGUISize& size) override
    {
        m_target = size;
        m_targetInitialised = true;
    }
    void Clear() override;
    void UpdatePreferredSize() override;
    void Arrange(const SGUIPoint& position) override;

    CGUIBoxLayout& GetInnerBox() { return m_inner; }
    SGUISize GetTargetSize() const { return m_target; }

private:
    IGUIWindow* m_window;
    CGUIBoxLayout m_inner;
    SGUISize m_target;
    bool m_targetInitialised = false;
};
