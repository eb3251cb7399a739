#pragma once

#include "core/CListenerList.h"
#include "gui/draw/IGUIDrawable.h"

/** The base of every drawable: a size and the size and redraw notifiers. */
class CGUIDrawable : public IGUIDrawableElement
{
public:
    CGUIDrawable() = default;
    CGUIDrawable(const CGUIDrawable&) = delete;
    CGUIDrawable& operator=(const CGUIDrawable&) = delete;

    /** Notifies only when the size changes. */
    void SetSize(const SGUISize& size) override;
    SGUISize GetSize() const override { return m_size; }
    INotifier& GetSizeNotifier() override { return m_sizeListeners; }
    INotifier& GetRedrawNotifier() override { return m_redrawListeners; }

protected:
    /** The area a draw covers: the rect, or the whole drawable for null. */
    SGUIRect AreaOf(const SGUIRect* rect) const
    {
        return rect != nullptr ? *rect : SGUIRect{0, 0, m_size.width, m_size.height};
    }
    void TriggerRedraw() { m_redrawListeners.Trigger(); }

private:
    SGUISize m_size;
    CListenerList m_sizeListeners;
    CListenerList m_redrawListeners;
};

/** A solid colour, black until set; it covers whatever rectangle it is asked to draw. */
class CGUIColorDrawable : public CGUIDrawable
{
public:
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return false; }
    void SetColor(const SRGBColor& colour);
    const SRGBColor& GetColor() const { return m_colour; }

private:
    SRGBColor m_colour;
};
