/*
 * Lets code request a redraw without knowing the object's concrete type.
 */
#pragma once

class IRedrawable
{
public:
    virtual void Redraw() = 0;
    virtual ~IRedrawable() = default;
};
