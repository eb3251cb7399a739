#pragma once

class IGUIWindow;

/** Walks the child windows of a window in z-order: from the top (First, Next) or the bottom (Last, Previous).
 */
class IGUIWindowIterator
{
public:
    virtual bool IsDone() = 0;
    virtual void Clear() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Previous() = 0;
    virtual IGUIWindow* Current() = 0;
    virtual ~IGUIWindowIterator() = default;
};
