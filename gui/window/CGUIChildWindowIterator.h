#pragma once

#include "gui/window/IGUIWindowIterator.h"
#include "platform/WinTypes.h"

/** The child windows of a window in z-order, each made a window object by `fromHandle`. */
class CGUIChildWindowIterator : public IGUIWindowIterator
{
public:
    /** What turns a native handle into a window object: CGUIWindow::FromHandle. */
    using FromHandleFunction = IGUIWindow* (*)(HWND handle);

    CGUIChildWindowIterator(IGUIWindow* parent, FromHandleFunction fromHandle)
        : m_parent(parent), m_fromHandle(fromHandle)
    {
    }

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
    FromHandleFunction m_fromHandle;
    IGUIWindow* m_current = nullptr;
};
