#pragma once

#include "core/IListener.h"
#include "gui/draw/CFont.h"
#include "gui/draw/CGUIDrawable.h"

/**
 * A text from a source, drawn over an optional background in the label's
 * font, colour and format. It resizes itself to its text when asked to
 * (auto width and height, both on at first).
 */
class CGUITextLabel : public CGUIDrawable
{
public:
    /** The source is not owned and outlives the label. */
    explicit CGUITextLabel(ITextSource& source);
    ~CGUITextLabel() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return m_transparentBackground; }

    void SetTextColor(const SRGBColor& colour);
    CFont& GetFont() { return m_font; }
    STextFormat& GetFormat() { return m_format; }
    void SetBackgroundColor(const SRGBColor& colour) { m_backgroundColour = colour; }
    void SetTransparentBackground(bool on) { m_transparentBackground = on; }
    void SetAutoWidth(bool on) { m_autoWidth = on; }
    void SetAutoHeight(bool on) { m_autoHeight = on; }
    /** Measures the text on a screen context and takes the result as size. */
    void AutoSize();

private:
    class TextListener : public IListener
    {
    public:
        explicit TextListener(CGUITextLabel& label) : m_label(label) {}
        void OnNotify() override;

    private:
        CGUITextLabel& m_label;
    };

    ITextSource& m_source;
    CFont m_font;
    STextFormat m_format;
    SRGBColor m_textColour;
    SRGBColor m_backgroundColour;
    bool m_transparentBackground = false;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    TextListener m_listener;
};
