#pragma once

#include "gui/window/IGUIWindowIterator.h"

/** The child windows of a window in z-order, each through CGUIWindow::FromHandle. */
class CGUIChildWindowIterator : public IGUIWindowIterator
{
public:
    explicit CGUIChildWindowIterator(IGUIWindow* parent) : m_parent(parent) {}

    bool IsDone() override { return m_current == nullptr; }
    void Clear() override { m_current = nullptr; }
    void First() override;
    void Next() override;
    void Last() override;
    void Previous() override;
    IGUIWindow* Current() override { return m_current; }

private:
    void Step(unsigned command);

    IGUIWindow* m_parent;
    IGUIWindow* m_current = nullptr;
};
