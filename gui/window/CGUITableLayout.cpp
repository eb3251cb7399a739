/*
 * Lays out cells in two phases. UpdatePreferredSize measures the natural column widths and row
 * heights, with relative sizes not yet known; Arrange then has the final size, resolves the
 * relative rows and cells against it, measures again if that changed anything, and places each
 * cell. The measured widths and heights are kept in members between the phases, so Arrange does
 * nothing until a measure has matched the current rows and columns. Alignment values are 1 for
 * centred, 2 for right or bottom, and others for left or top.
 */
#include "gui/window/CGUITableLayout.h"

#include <algorithm>

CGUITableLayout::CGUITableLayout(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin,
                                 int32_t hSpacing, int32_t vSpacing)
    : CGUILayoutItem(0, hMargin, vMargin, 0), m_fixed{width, height}, m_hSpacing(hSpacing),
      m_vSpacing(vSpacing)
{
    m_hAlign = 1;
    m_vAlign = 1;
    m_autoWidth = true;
    m_autoHeight = true;
}

CGUITableLayout::~CGUITableLayout()
{
    DeleteOwnedCells();
}

void CGUITableLayout::DeleteOwnedCells()
{
    // The rows are moved out before any cell is deleted, so the table is already empty while the
    // cells' destructors run.
    std::vector<Row> rows;
    rows.swap(m_rows);
    for (Row& row : rows)
    {
        for (Entry& cell : row.cells)
        {
            if (cell.ownership == LayoutOwnership::Owned)
            {
                delete cell.item;
            }
        }
    }
    m_columnCount = 0;
}

void CGUITableLayout::AddRow(float relativeHeight, int32_t fixedHeight)
{
    m_rows.push_back(Row{{}, relativeHeight, fixedHeight});
}

void CGUITableLayout::AddChild(IGUILayoutItem* item, const LayoutPlacement& placement,
                               LayoutOwnership ownership)
{
    if (m_rows.empty())
    {
        // Nowhere to go: an owned cell would otherwise leak.
        if (ownership == LayoutOwnership::Owned)
        {
            delete item;
        }
        return;
    }
    Row& row = m_rows.back();
    // A null item still takes a column, which leaves a gap in the row.
    row.cells.push_back(Entry{item, placement, ownership});
    m_columnCount = std::max(m_columnCount, static_cast<int32_t>(row.cells.size()));
    if (item != nullptr)
    {
        item->SetParent(this);
    }
}

void CGUITableLayout::Clear()
{
    DeleteOwnedCells();
}

void CGUITableLayout::UpdatePreferredSize()
{
    MeasureTable(true);
    // The measured size holds on each axis that is automatic; otherwise the fixed size replaces
    // it.
    m_size = m_preferred;
    if (!m_autoWidth)
    {
        m_size.width = m_fixed.width;
    }
    if (!m_autoHeight)
    {
        m_size.height = m_fixed.height;
    }
}

// With `update` true this is the first measure, in which relative rows count as 0. With false it
// follows Arrange's resizing and counts the heights that Arrange gave those rows.
void CGUITableLayout::MeasureTable(bool update)
{
    if (m_columnCount == 0)
    {
        return;
    }
    m_columnWidths.assign(static_cast<size_t>(m_columnCount), 0);
    // Resized but not zeroed: the second measure needs the relative rows' heights from Arrange.
    // Natural rows are reset below, so they can shrink again.
    m_rowHeights.resize(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_rows[i].fixedHeight < 0 && m_rows[i].relativeHeight < 0.0f)
        {
            m_rowHeights[i] = 0;
        }
    }
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        Row& row = m_rows[i];
        bool natural = row.fixedHeight < 0 && row.relativeHeight < 0.0f;
        for (size_t j = 0; j < row.cells.size(); ++j)
        {
            if (row.cells[j].item == nullptr)
            {
                continue;
            }
            SGUISize size = ChildSize(row.cells[j], update);
            m_columnWidths[j] = std::max(m_columnWidths[j], size.width);
            if (natural)
            {
                m_rowHeights[i] = std::max(m_rowHeights[i], size.height);
            }
        }
        // A fixed height wins over a relative one, and over cells that are higher.
        if (row.fixedHeight >= 0)
        {
            m_rowHeights[i] = row.fixedHeight;
        }
        else if (row.relativeHeight >= 0.0f && update)
        {
            m_rowHeights[i] = 0;
        }
    }
    // Three columns of 40, 60 and 50 with spacing 5 and margin 10 give 2 * 5 + 2 * 10 + 150 = 180.
    int32_t width = (m_columnCount - 1) * m_hSpacing + 2 * m_hMargin;
    for (int32_t columnWidth : m_columnWidths)
    {
        width += columnWidth;
    }
    int32_t height = (static_cast<int32_t>(m_rows.size()) - 1) * m_vSpacing + 2 * m_vMargin;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const Row& row = m_rows[i];
        if (row.fixedHeight >= 0)
        {
            height += row.fixedHeight;
        }
        else if (row.relativeHeight < 0.0f || (row.relativeHeight > 0.0f && !update))
        {
            height += m_rowHeights[i];
        }
    }
    m_preferred = SGUISize{width, height};
}

// Needs m_size to be final; `position` is the table's top left corner, outside its margins.
void CGUITableLayout::Arrange(const SGUIPoint& position)
{
    if (m_columnWidths.size() != static_cast<size_t>(m_columnCount) || m_rowHeights.size() != m_rows.size() ||
        m_columnCount == 0)
    {
        return;
    }
    const int32_t W = m_size.width;
    const int32_t H = m_size.height;
    bool changed = false;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        Row& row = m_rows[i];
        // Row heights are resolved before the row's cells, whose relative heights are shares of
        // them. With H = 200, a margin of 10 and a share of 0.5, the row gets 180 * 0.5 = 90.
        if (row.relativeHeight >= 0.0f && row.fixedHeight < 0)
        {
            // A row that takes its height now changes the content's height, and so where it is aligned.
            const int32_t height =
                static_cast<int32_t>(static_cast<float>(H - 2 * m_vMargin) * row.relativeHeight);
            changed = changed || height != m_rowHeights[i];
            m_rowHeights[i] = height;
        }
        for (Entry& cell : row.cells)
        {
            if (cell.item == nullptr)
            {
                continue;
            }
            SGUISize size = cell.item->GetSize();
            SGUISize wanted = size;
            // The measure counted relatively sized cells as 0: measured again even when a cell
            // already had its size, or its column would stay as narrow as the other cells make it.
            if (cell.placement.relativeWidth >= 0.0f)
            {
                // The share is of the table's inner width, not of the column: with W = 320, a
                // margin of 10 and 0.25, the cell gets 300 * 0.25 = 75.
                wanted.width = static_cast<int32_t>(static_cast<float>(W - 2 * m_hMargin) *
                                                    cell.placement.relativeWidth);
                changed = true;
            }
            if (cell.placement.relativeHeight >= 0.0f)
            {
                wanted.height =
                    static_cast<int32_t>(cell.placement.relativeHeight * static_cast<float>(m_rowHeights[i]));
                changed = true;
            }
            if (wanted != size)
            {
                cell.item->SetSize(wanted);
            }
        }
    }
    if (changed)
    {
        // Refreshes the column widths and m_preferred, which the alignment below relies on.
        MeasureTable(false);
    }
    int32_t y = position.y + m_vMargin;
    int32_t x0 = position.x + m_hMargin;
    // Places the content as a block in the table: with H = 300 and a content height of 200,
    // centring adds 50 and bottom alignment 100. Content larger than the table gives a negative
    // offset, so centred content sticks out on both sides.
    if (H != m_preferred.height)
    {
        y += m_vAlign == 1 ? (H - m_preferred.height) / 2 : (m_vAlign == 2 ? H - m_preferred.height : 0);
    }
    if (W != m_preferred.width)
    {
        x0 += m_hAlign == 1 ? (W - m_preferred.width) / 2 : (m_hAlign == 2 ? W - m_preferred.width : 0);
    }
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int32_t rh = m_rowHeights[i];
        int32_t x = x0;
        for (size_t j = 0; j < m_rows[i].cells.size(); ++j)
        {
            const Entry& cell = m_rows[i].cells[j];
            const int32_t cw = m_columnWidths[j];
            if (cell.item != nullptr)
            {
                // Read again, since the cell may have been resized above. A cell 60 wide, centred
                // in a column of 100, starts 20 to the right of the column's edge.
                SGUISize size = cell.item->GetSize();
                int32_t cx = cell.placement.hAlign == 1
                                 ? x + (cw - size.width) / 2
                                 : (cell.placement.hAlign == 2 ? x + cw - size.width : x);
                int32_t cy = cell.placement.vAlign == 1
                                 ? y + (rh - size.height) / 2
                                 : (cell.placement.vAlign == 2 ? y + rh - size.height : y);
                cell.item->Arrange(SGUIPoint{cx, cy});
            }
            // Advances past null cells too, so later cells stay in their columns.
            x += cw + m_hSpacing;
        }
        y += rh + m_vSpacing;
    }
}
