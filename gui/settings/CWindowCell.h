#pragma once

#include "gui/window/IGUILayoutItem.h"
#include "gui/window/IGUIWindow.h"

/** A window as a cell of a layout: measured by its size, placed at the layout's position. */
class CWindowCell : public IGUILayoutItem
{
public:
    /** The window is not owned and must outlive the cell's use. */
    explicit CWindowCell(IGUIWindow* window) : m_window(window) {}

    void SetSize(const SGUISize& size) override { m_window->SetSize(size); }
    void Clear() override {}
    void Update(const SGUIPoint& position) override { Arrange(position); }
    void UpdatePreferredSize() override {}
    /** Layouts place in the parent's window rectangle; a window's position counts from its parent's client
     * area. */
    void Arrange(const SGUIPoint& position) override
    {
        SGUIPoint place = position;
        if (IGUIWindow* parent = m_window->GetParent())
        {
            const SGUIRect client = parent->GetClientArea();
            place.x -= client.x;
            place.y -= client.y;
        }
        m_window->SetPosition(place);
    }
    SGUISize GetSize() override { return m_window->GetSize(); }
    IGUILayoutContainer* GetParent() override { return m_parent; }
    void SetParent(IGUILayoutContainer* parent) override { m_parent = parent; }

private:
    IGUIWindow* m_window;
    IGUILayoutContainer* m_parent = nullptr;
};
