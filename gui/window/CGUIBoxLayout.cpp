/*
 * Takes a box's size from its measured content, then replaces it with the fixed size on an axis
 * whose automatic flag is off.
 */
#include "gui/window/CGUIBoxLayout.h"

CGUIBoxLayout::CGUIBoxLayout(int32_t orientation, int32_t width, int32_t height, int32_t hMargin,
                             int32_t vMargin, int32_t spacing)
    : CGUILayoutItem(orientation, hMargin, vMargin, spacing), m_fixed{width, height}
{
    // With both axes automatic, the constructor's width and height have no effect yet.
    m_autoWidth = true;
    m_autoHeight = true;
}

void CGUIBoxLayout::UpdatePreferredSize()
{
    Measure(true);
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
