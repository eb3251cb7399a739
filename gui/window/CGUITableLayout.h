#pragma once

#include "gui/window/CGUILayoutItem.h"

/**
 * Aligns cells in rows and columns: each column as wide as its widest cell,
 * each row as high as its highest cell unless it has a fixed or a relative
 * height. Cells' fixed positions and margins are not used.
 */
class CGUITableLayout : public CGUILayoutItem
{
public:
    CGUITableLayout(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin, int32_t hSpacing,
                    int32_t vSpacing);
    ~CGUITableLayout() override;

    /** Appends a row; the next cells go into it. Negative values mean none. */
    void AddRow(float relativeHeight, int32_t fixedHeight);
    /** Appends a cell to the last row; without a row the cell is dropped (and deleted when owned). */
    void AddChild(IGUILayoutItem* item, const LayoutPlacement& placement, LayoutOwnership ownership) override;
    void Clear() override;
    void UpdatePreferredSize() override;
    void Arrange(const SGUIPoint& position) override;
    void SetFixedSize(const SGUISize& size) override { m_fixed = size; }

    int32_t GetColumnCount() const { return m_columnCount; }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }

private:
    struct Row
    {
        std::vector<Entry> cells;
        float relativeHeight;
        int32_t fixedHeight;
    };

    void MeasureTable(bool update);
    void DeleteOwnedCells();

    SGUISize m_fixed;
    int32_t m_hSpacing;
    int32_t m_vSpacing;
    int32_t m_columnCount = 0;
    std::vector<int32_t> m_columnWidths;
    std::vector<int32_t> m_rowHeights;
    std::vector<Row> m_rows;
};
