#pragma once

#include "gui/window/IGUILayoutContainer.h"

#include <vector>

/**
 * The base of the layout containers: a list of child entries, margins,
 * spacing and an orientation (0 row, 1 column, 2 overlay), with the box
 * measure and arrange.
 */
class CGUILayoutItem : public virtual IGUILayoutContainer
{
public:
    CGUILayoutItem(int32_t orientation, int32_t hMargin, int32_t vMargin, int32_t spacing);
    CGUILayoutItem(const CGUILayoutItem&) = delete;
    CGUILayoutItem& operator=(const CGUILayoutItem&) = delete;
    ~CGUILayoutItem() override;

    void SetSize(const SGUISize& size) override { m_size = size; }
    void Clear() override;
    void Update(const SGUIPoint& position) override;
    void UpdatePreferredSize() override;
    void Arrange(const SGUIPoint& position) override;
    SGUISize GetSize() override { return m_size; }
    IGUILayoutContainer* GetParent() override { return m_parent; }
    void SetParent(IGUILayoutContainer* parent) override { m_parent = parent; }

    void AddChild(IGUILayoutItem* item, const LayoutPlacement& placement, LayoutOwnership ownership) override;
    void SetAlignment(int32_t hAlign, int32_t vAlign) override;
    void SetAutoWidth(bool autoWidth) override { m_autoWidth = autoWidth; }
    void SetAutoHeight(bool autoHeight) override { m_autoHeight = autoHeight; }
    void SetFixedSize(const SGUISize&) override {}

    SGUISize GetPreferredSize() const { return m_preferred; }

protected:
    struct Entry
    {
        IGUILayoutItem* item;
        LayoutPlacement placement;
        LayoutOwnership ownership;
    };

    /** The size a child counts with: with `update` it measures first, and relative axes count 0. */
    static SGUISize ChildSize(const Entry& entry, bool update);
    /** The preferred size from the children. */
    virtual void Measure(bool update);
    void DeleteOwnedChildren();

    SGUISize m_size;
    IGUILayoutContainer* m_parent = nullptr;
    std::vector<Entry> m_children;
    int32_t m_hMargin;
    int32_t m_vMargin;
    int32_t m_spacing;
    int32_t m_orientation;
    bool m_autoWidth = false;
    bool m_autoHeight = false;
    SGUISize m_preferred;
    int32_t m_hAlign = 0;
    int32_t m_vAlign = 0;
};
