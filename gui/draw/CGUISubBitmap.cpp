/*
 * Presents a rectangle of another bitmap as a bitmap of its own. The size comes from the
 * rectangle, while handle, depth and drawing contexts come from the cloned source.
 */
#include "gui/draw/CGUISubBitmap.h"

#include "gui/draw/IGUIDrawContext.h"

CGUISubBitmap::CGUISubBitmap(const IGUIBitmap& source) : m_source(source.Clone())
{
    const SGUISize size = source.GetSize();
    m_rect = SGUIRect{0, 0, size.width, size.height};
}

CGUISubBitmap::~CGUISubBitmap()
{
    delete m_source;
}

HBITMAP CGUISubBitmap::GetHandle() const
{
    // This is the whole source's handle, so users must add the rectangle's offset themselves.
    return m_source != nullptr ? m_source->GetHandle() : nullptr;
}

SGUISize CGUISubBitmap::GetSize() const
{
    return SGUISize{m_rect.width, m_rect.height};
}

int32_t CGUISubBitmap::GetBitsPerPixel() const
{
    return m_source != nullptr ? m_source->GetBitsPerPixel() : 0;
}

void* CGUISubBitmap::GetBits() const
{
    return nullptr;
}

IGUIDrawContext* CGUISubBitmap::CreateDrawContext(const IGUIDrawContext* reference) const
{
    if (m_source == nullptr)
    {
        return nullptr;
    }
    IGUIDrawContext* context = m_source->CreateDrawContext(reference);
    if (context != nullptr)
    {
        // With a rectangle at (10, 20), drawing at (0, 0) lands on the source's pixel (10, 20).
        context->SetClipRect(m_rect);
        context->SetOrigin(SGUIPoint{m_rect.x, m_rect.y});
    }
    return context;
}

CGUISubBitmap* CGUISubBitmap::Clone() const
{
    CGUISubBitmap* clone = new CGUISubBitmap(*m_source);
    // The constructor selects the whole source, so the rectangle is copied afterwards.
    clone->m_rect = m_rect;
    return clone;
}
