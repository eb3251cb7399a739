#pragma once

#include "gui/window/CGUILayoutItem.h"

/** Lines its children up in a row or a column, or stacks them (overlay). */
class CGUIBoxLayout : public CGUILayoutItem
{
public:
    static constexpr int32_t kRow = 0;
    static constexpr int32_t kColumn = 1;
    static constexpr int32_t kOverlay = 2;

    CGUIBoxLayout(int32_t orientation, int32_t width, int32_t height, int32_t hMargin, int32_t vMargin,
                  int32_t spacing);

    void UpdatePreferredSize() override;
    void SetFixedSize(const SGUISize& size) override { m_fixed = size; }

private:
    SGUISize m_fixed;
};
