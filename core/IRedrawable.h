#pragma once

/**
 * An object that recomputes or repaints what it shows on request: a window,
 * a parameter's position or text. One interface for every layer, so that a
 * widget can be both a window and a parameter's view.
 */
class IRedrawable
{
public:
    virtual void Redraw() = 0;
    virtual ~IRedrawable() = default;
};
