#pragma once

#include "gui/types/GUITypes.h"

class IGUIDrawContext;
class INotifier;

/** Something that draws itself into a context and answers hit tests, in its own coordinates. */
class IGUIDrawable
{
public:
    /** Draws the area `rect`; null means the whole drawable. */
    virtual void Draw(IGUIDrawContext& context, const SGUIRect* rect) = 0;
    virtual bool HitTest(const SGUIPoint& point) = 0;
    virtual ~IGUIDrawable() = default;
};

class IGUISizable
{
public:
    virtual void SetSize(const SGUISize& size) = 0;
    virtual SGUISize GetSize() const = 0;
    virtual INotifier& GetSizeNotifier() = 0;
    virtual ~IGUISizable() = default;
};

/** The drawable a window paints: sized, observable, and possibly transparent. */
class IGUIDrawableElement : public virtual IGUIDrawable, public virtual IGUISizable
{
public:
    virtual INotifier& GetRedrawNotifier() = 0;
    /** True when windows behind must be painted first. */
    virtual bool IsTransparent() = 0;
};

/** What a text label shows. */
class ITextSource
{
public:
    /** Owned by the source; valid until the next change. */
    virtual const char* GetText() const = 0;
    virtual INotifier& GetChangeNotifier() = 0;
    virtual ~ITextSource() = default;
};
