/*
 * Draws a source's text and keeps the label's size in step with it. A listener on the source's
 * notifier asks for a redraw and then measures the text again, so a change of text needs no call
 * from the owner. A change of font, format or auto flags does not resize the label by itself;
 * AutoSize has to be called after it.
 */
#include "gui/draw/CGUITextLabel.h"

#include "core/INotifier.h"
#include "gui/draw/CGUIDrawContext.h"

#include "platform/WinUser.h"

CGUITextLabel::CGUITextLabel(ITextSource& source) : m_source(source), m_listener(*this)
{
    m_font.Attach(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    m_format.flags = STextFormat::SINGLE_LINE;
    m_format.vertical = STextFormat::VCENTER;
    m_format.horizontal = STextFormat::HCENTER;
    m_backgroundColour = SRGBColor::FromCOLORREF(GetSysColor(COLOR_WINDOW));
    // Registered last, so that a notification finds font, format and colours already set.
    m_source.GetChangeNotifier().AddListener(&m_listener);
}

CGUITextLabel::~CGUITextLabel()
{
    m_source.GetChangeNotifier().RemoveListener(&m_listener);
}

void CGUITextLabel::TextListener::OnNotify()
{
    // The redraw is requested while the label still has its old size, before AutoSize may shrink
    // it.
    m_label.TriggerRedraw();
    m_label.AutoSize();
}

void CGUITextLabel::Draw(IGUIDrawContext& context, const SGUIRect*)
{
    const SGUISize size = GetSize();
    const SGUIRect whole{0, 0, size.width, size.height};
    int32_t state = 0;
    // Font, colours and background mode are put back at the end, so the next drawable sees the
    // context unchanged.
    context.SaveState(state);
    context.SetTextColor(m_textColour);
    context.SetTransparentBackground(m_transparentBackground);
    context.SetBackgroundColor(m_backgroundColour);
    context.SelectFont(m_font);
    if (!m_transparentBackground)
    {
        context.FillRect(whole, m_backgroundColour);
    }
    context.DrawTextInRect(m_source.GetText(), whole, m_format);
    context.RestoreState(state);
}

void CGUITextLabel::SetTextColor(const SRGBColor& colour)
{
    if (colour != m_textColour)
    {
        m_textColour = colour;
        TriggerRedraw();
    }
}

void CGUITextLabel::AutoSize()
{
    if (!m_autoWidth && !m_autoHeight)
    {
        return;
    }
    HDC screen = GetDC(nullptr);
    CGUIWindowDC context(screen);
    int32_t state = 0;
    context.SaveState(state);
    context.SelectFont(m_font);
    SGUISize measured;
    const char* text = m_source.GetText();
    if (m_autoWidth)
    {
        // Without a width limit: lines break only where the text itself breaks them.
        STextFormat unlimited = m_format;
        unlimited.flags &= static_cast<uint8_t>(~STextFormat::WORD_BREAK);
        measured = context.GetTextSizeInWidth(text, unlimited, 0);
    }
    else
    {
        // The present width is the wrapping limit: at a fixed width of 100, text that measures 80
        // by 26 gives a label of 100 by 26.
        measured = context.GetTextSizeInWidth(text, m_format, GetSize().width);
    }
    context.RestoreState(state);
    // The DC came from GetDC and must go back through ReleaseDC, so it is detached from the
    // wrapper first.
    ReleaseDC(nullptr, context.DetachHDC());
    // A dimension that does not follow the text keeps its size: a fixed width only sets where lines wrap.
    if (!m_autoWidth)
    {
        measured.width = GetSize().width;
    }
    if (!m_autoHeight)
    {
        measured.height = GetSize().height;
    }
    SetSize(measured);
}
