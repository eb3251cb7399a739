/*
 * Gives the drawables setters that store a changed value before notifying, so listeners read the
 * new one, and that ignore an equal value.
 */
#include "gui/draw/CGUIDrawable.h"

#include "gui/draw/IGUIDrawContext.h"

void CGUIDrawable::SetSize(const SGUISize& size)
{
    if (size != m_size)
    {
        m_size = size;
        m_sizeListeners.Trigger();
    }
}

void CGUIColorDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    context.FillRect(AreaOf(rect), m_colour);
}

void CGUIColorDrawable::SetColor(const SRGBColor& colour)
{
    if (colour != m_colour)
    {
        m_colour = colour;
        TriggerRedraw();
    }
}
