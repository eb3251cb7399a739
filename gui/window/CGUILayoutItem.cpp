/*
 * Lays out a tree of items in two passes. UpdatePreferredSize goes from the children up, measuring
 * the content and setting the item's size; Arrange then goes from the parent down, giving
 * relatively sized children their share and passing positions on. Update runs both in that order,
 * which matters because Arrange relies on m_size and m_preferred from the first pass. Orientation
 * 0 is a row, 1 a column, and other values stack the children.
 */
#include "gui/window/CGUILayoutItem.h"

#include <algorithm>

CGUILayoutItem::CGUILayoutItem(int32_t orientation, int32_t hMargin, int32_t vMargin, int32_t spacing)
    : m_hMargin(hMargin), m_vMargin(vMargin), m_spacing(spacing), m_orientation(orientation)
{
}

CGUILayoutItem::~CGUILayoutItem()
{
    DeleteOwnedChildren();
}

void CGUILayoutItem::DeleteOwnedChildren()
{
    // The member list is emptied before the first delete, so a child's destructor that reaches
    // back to this item does not meet entries already deleted.
    std::vector<Entry> children;
    children.swap(m_children);
    for (Entry& entry : children)
    {
        if (entry.ownership == LayoutOwnership::Owned)
        {
            delete entry.item;
        }
    }
}

void CGUILayoutItem::Clear()
{
    // Children are cleared whoever owns them; afterwards the owned ones are deleted and the rest
    // merely dropped from the list.
    for (Entry& entry : m_children)
    {
        if (entry.item != nullptr)
        {
            entry.item->Clear();
        }
    }
    DeleteOwnedChildren();
}

void CGUILayoutItem::Update(const SGUIPoint& position)
{
    UpdatePreferredSize();
    Arrange(position);
}

void CGUILayoutItem::UpdatePreferredSize()
{
    Measure(true);
    m_size = m_preferred;
}

void CGUILayoutItem::AddChild(IGUILayoutItem* item, const LayoutPlacement& placement,
                              LayoutOwnership ownership)
{
    m_children.push_back(Entry{item, placement, ownership});
    if (item != nullptr)
    {
        item->SetParent(this);
    }
}

void CGUILayoutItem::SetAlignment(int32_t hAlign, int32_t vAlign)
{
    m_hAlign = hAlign;
    m_vAlign = vAlign;
}

SGUISize CGUILayoutItem::ChildSize(const Entry& entry, bool update)
{
    if (update)
    {
        entry.item->UpdatePreferredSize();
    }
    SGUISize size = entry.item->GetSize();
    // A negative fraction means no relative size. A relative child counts as 0 in the first pass
    // because its share depends on this item's size, which is not known yet; with update false its
    // actual size is returned.
    if (update && entry.placement.relativeWidth >= 0.0f)
    {
        size.width = 0;
    }
    if (update && entry.placement.relativeHeight >= 0.0f)
    {
        size.height = 0;
    }
    return size;
}

void CGUILayoutItem::Measure(bool update)
{
    const int32_t hM = m_hMargin;
    const int32_t vM = m_vMargin;
    const int32_t s = m_spacing;
    int32_t width = 0;
    int32_t height = 0;
    if (m_orientation == 0)
    {
        // Margin, children with spacing between them, margin. With margin 4, spacing 2 and
        // children 10 and 20 wide, the width runs 4, 16, 38, loses the last spacing to give 36,
        // and ends at 40.
        width = hM;
        for (const Entry& entry : m_children)
        {
            if (entry.item == nullptr)
            {
                continue;
            }
            const LayoutPlacement& p = entry.placement;
            SGUISize size = ChildSize(entry, update);
            // A child with a fixed position does not add to the row; it widens it only if its
            // right edge lies beyond what has been counted so far.
            width = p.hasHPosition ? std::max(width, p.hPosition + size.width) : width + size.width;
            width += s;
            height = std::max(height, p.hasVPosition ? p.vPosition + size.height + vM : size.height + 2 * vM);
        }
        if (!m_children.empty())
        {
            width -= s;
        }
        width += hM;
    }
    else if (m_orientation == 1)
    {
        height = vM;
        for (const Entry& entry : m_children)
        {
            if (entry.item == nullptr)
            {
                continue;
            }
            const LayoutPlacement& p = entry.placement;
            SGUISize size = ChildSize(entry, update);
            height = p.hasVPosition ? std::max(height, p.vPosition + size.height) : height + size.height;
            height += s;
            width = std::max(width, p.hasHPosition ? p.hPosition + hM + size.width : size.width + 2 * hM);
        }
        if (!m_children.empty())
        {
            height -= s;
        }
        height += vM;
    }
    else
    {
        for (const Entry& entry : m_children)
        {
            if (entry.item == nullptr)
            {
                continue;
            }
            const LayoutPlacement& p = entry.placement;
            SGUISize size = ChildSize(entry, update);
            width = std::max(width, p.hasHPosition ? hM + p.hPosition + size.width : size.width + 2 * hM);
            height = std::max(height, p.hasVPosition ? p.vPosition + size.height + vM : size.height + 2 * vM);
        }
    }
    // Only the preferred size changes here; the callers decide whether m_size follows, so Arrange
    // can measure again without resizing the item.
    m_preferred = SGUISize{width, height};
}

void CGUILayoutItem::Arrange(const SGUIPoint& position)
{
    const int32_t W = m_size.width;
    const int32_t H = m_size.height;
    const int32_t hM = m_hMargin;
    const int32_t vM = m_vMargin;
    const int32_t s = m_spacing;
    // The measure counted relatively sized children as 0: once they have their size the content is
    // measured again, also when a child already had that size, or the content would be aligned as if
    // it were that much smaller.
    bool remeasure = false;
    for (const Entry& entry : m_children)
    {
        if (entry.item == nullptr)
        {
            continue;
        }
        SGUISize size = entry.item->GetSize();
        SGUISize wanted = size;
        if (entry.placement.relativeWidth >= 0.0f)
        {
            // The share is taken of the space inside the margins and truncated: half of a width of
            // 200 with margins of 10 is 90. Spacing and siblings are not subtracted.
            wanted.width =
                static_cast<int32_t>(static_cast<float>(W - 2 * hM) * entry.placement.relativeWidth);
            remeasure = true;
        }
        if (entry.placement.relativeHeight >= 0.0f)
        {
            wanted.height =
                static_cast<int32_t>(static_cast<float>(H - 2 * vM) * entry.placement.relativeHeight);
            remeasure = true;
        }
        if (wanted != size)
        {
            entry.item->SetSize(wanted);
        }
    }
    if (remeasure)
    {
        // False makes the measure read the sizes just set; updating the children again would
        // recompute them and count the relative ones as 0.
        Measure(false);
    }
    // 1 centres, 2 aligns to the far edge, other values to the near one. With W 100, margin 10 and
    // a child 30 wide, the offsets are 35, 60 and 10.
    auto alignX = [&](int32_t align, int32_t w) {
        return align == 1 ? position.x + (W - w) / 2
                          : (align == 2 ? position.x + W - hM - w : position.x + hM);
    };
    auto alignY = [&](int32_t align, int32_t h) {
        return align == 1 ? position.y + (H - h) / 2
                          : (align == 2 ? position.y + H - vM - h : position.y + vM);
    };

    int32_t t = 0;
    if (m_orientation == 0)
    {
        t = position.x + hM;
        // Shifts the row as a block by the space left over: a preferred width of 40 in 100 moves
        // 30 when centred and 60 when right-aligned. If the content is wider than the item the
        // shift is negative, so centred content overhangs both sides.
        if (W != m_preferred.width)
        {
            t += m_hAlign == 1 ? (W - m_preferred.width) / 2 : (m_hAlign == 2 ? W - m_preferred.width : 0);
        }
    }
    else if (m_orientation == 1)
    {
        t = position.y + vM;
        if (H != m_preferred.height)
        {
            t += m_vAlign == 1 ? (H - m_preferred.height) / 2 : (m_vAlign == 2 ? H - m_preferred.height : 0);
        }
    }
    for (const Entry& entry : m_children)
    {
        if (entry.item == nullptr)
        {
            continue;
        }
        const LayoutPlacement& p = entry.placement;
        SGUISize size = entry.item->GetSize();
        int32_t x = 0;
        int32_t y = 0;
        if (m_orientation == 0)
        {
            // A fixed position counts from the item's own corner, without the margin, as it does
            // in the row's measured width.
            x = p.hasHPosition ? position.x + p.hPosition : t;
            y = p.hasVPosition ? position.y + p.vPosition : alignY(p.vAlign, size.height);
            entry.item->Arrange(SGUIPoint{x, y});
            // The maximum keeps the running position from moving back: at 50, a child placed at 10
            // with width 20 and spacing 5 reaches only 35, so the next child still starts at 50.
            t = std::max(t, x + size.width + s);
        }
        else if (m_orientation == 1)
        {
            x = p.hasHPosition ? position.x + p.hPosition : alignX(p.hAlign, size.width);
            y = p.hasVPosition ? position.y + p.vPosition : t;
            entry.item->Arrange(SGUIPoint{x, y});
            t = std::max(t, y + size.height + s);
        }
        else
        {
            x = p.hasHPosition ? position.x + p.hPosition : alignX(p.hAlign, size.width);
            y = p.hasVPosition ? position.y + p.vPosition : alignY(p.vAlign, size.height);
            entry.item->Arrange(SGUIPoint{x, y});
        }
    }
}
