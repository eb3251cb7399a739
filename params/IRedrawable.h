#pragma once

/** An object that recomputes what it shows on request. */
class IRedrawable
{
public:
    virtual void Redraw() = 0;
    virtual ~IRedrawable() = default;
};
