/*
 * Lets a window take part in a layout as one item whose contents are arranged by an inner box.
 * That box is the only entry of m_children, since AddChild and Clear work on the box, and the code
 * relies on it being at the front. UpdatePreferredSize comes first, refreshing the client offset
 * and the target size; Arrange then places the window and lays out the box inside it.
 */
#include "gui/window/CGUIWindowLayout.h"

#include "gui/window/IGUIWindow.h"

CGUIWindowLayout::CGUIWindowLayout(IGUIWindow* window, int32_t hMargin, int32_t vMargin, int32_t spacing,
                                   int32_t orientation)
    : CGUILayoutItem(1, 0, 0, 0), m_window(window), m_inner(orientation, 0, 0, hMargin, vMargin, spacing)
{
    SGUIRect client = m_window->GetClientArea();
    LayoutPlacement placement;
    placement.hAlign = 1;
    placement.vAlign = 1;
    placement.hPosition = client.x;
    placement.vPosition = client.y;
    placement.hasHPosition = true;
    placement.hasVPosition = true;
    // The base version is named explicitly: this class's own AddChild would put the box into
    // itself.
    CGUILayoutItem::AddChild(&m_inner, placement, LayoutOwnership::NotOwned);
}

CGUIWindowLayout::~CGUIWindowLayout()
{
    // The inner box is a member: it must not be deleted as a child.
    m_children.clear();
}

void CGUIWindowLayout::AddChild(IGUILayoutItem* item, const LayoutPlacement& placement,
                                LayoutOwnership ownership)
{
    m_inner.AddChild(item, placement, ownership);
}

void CGUIWindowLayout::SetAlignment(int32_t hAlign, int32_t vAlign)
{
    m_inner.SetAlignment(hAlign, vAlign);
}

void CGUIWindowLayout::SetSize(const SGUISize& size)
{
    m_size = size;
    m_target = size;
    if (m_sizing == EWindowLayoutSizing::FollowsWindow)
    {
        m_window->SetSize(size);
        m_inner.SetSize(m_window->GetClientSize());
    }
}

void CGUIWindowLayout::SetFixedSize(const SGUISize& size)
{
    if (m_sizing == EWindowLayoutSizing::FollowsWindow)
    {
        SetSize(size);
        return;
    }
    m_target = size;
    m_targetInitialised = true;
}

void CGUIWindowLayout::Clear()
{
    m_inner.Clear();
    // The next UpdatePreferredSize then takes the target from the window's current size again.
    m_targetInitialised = false;
}

void CGUIWindowLayout::UpdatePreferredSize()
{
    // The client-area offset is read afresh: the window may have been created (and framed) since.
    SGUIRect client = m_window->GetClientArea();
    m_children.front().placement.hPosition = client.x;
    m_children.front().placement.vPosition = client.y;
    m_inner.UpdatePreferredSize();
    SGUISize inner = m_inner.GetSize();
    SGUISize size{client.x + inner.width, client.y + inner.height};
    m_size = size;
    SGUISize window = m_window->GetSize();
    if (!m_targetInitialised || m_sizing == EWindowLayoutSizing::FollowsWindow)
    {
        m_target = window;
        m_targetInitialised = true;
    }
    // Adds the frame on the right and bottom. For a 200 by 200 window with client area {4, 23,
    // 192, 173} and a 150 by 100 box, 154 by 123 grows to 158 by 127.
    size.width += window.width - client.x - client.width;
    size.height += window.height - client.y - client.height;
    if (m_autoWidth)
    {
        m_target.width = size.width;
    }
    if (m_autoHeight)
    {
        m_target.height = size.height;
    }
    SetSize(m_target);
    if (m_sizing == EWindowLayoutSizing::FollowsWindow)
    {
        // The window may not have taken exactly the size asked for, so the real one is read back.
        m_size = m_window->GetSize();
    }
}

void CGUIWindowLayout::Arrange(const SGUIPoint& position)
{
    SGUIPoint place = position;
    IGUIWindow* parent = m_window->GetParent();
    if (parent != nullptr)
    {
        SGUIRect parentClient = parent->GetClientArea();
        // SetPosition needs parent client coordinates: (14, 33) with a client origin of (4, 23)
        // becomes (10, 10).
        place.x -= parentClient.x;
        place.y -= parentClient.y;
    }
    m_window->SetPosition(place);
    if (m_sizing == EWindowLayoutSizing::RemembersFirstSize)
    {
        m_window->SetSize(m_target);
    }
    // Read after any resizing above, so that the box fills the final client area.
    m_inner.SetSize(m_window->GetClientSize());
    const LayoutPlacement& placement = m_children.front().placement;
    m_inner.Arrange(SGUIPoint{placement.hPosition, placement.vPosition});
}
