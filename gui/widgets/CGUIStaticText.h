#pragma once

#include "core/CListenerList.h"
#include "core/CStringProperty.h"
#include "gui/draw/CGUITextLabel.h"
#include "gui/widgets/CDrawableWidget.h"

/**
 * A label drawn by the toolkit: its text (a text property, empty at first,
 * also set and read as the window's text) in a text label that is the
 * widget's drawable, sized to the text unless told otherwise. A transparent
 * label draws no background and the window paints through a memory bitmap
 * over what lies below it. A click does not take the focus. GUI thread
 * only.
 */
class CGUIStaticText : public CDrawableWidget
{
public:
    explicit CGUIStaticText(bool transparent);
    ~CGUIStaticText() override;

    /** Makes the window paint through a memory bitmap (transparent) or directly; notifies a change. */
    virtual void SetTransparent(bool transparent);
    bool IsTransparentText() const { return m_transparent; }
    INotifier* GetTransparencyNotifier() { return &m_transparencyListeners; }

    /** Follows the label: a label made transparent (or opaque) since switches the window too. */
    void Redraw() override;
    void SetText(const char* text) override { m_text.SetValue(text); }
    const char* GetText() override { return m_text.GetValue(); }

    CStringProperty& GetTextProperty() { return m_text; }
    CGUITextLabel& GetLabel() { return m_label; }

private:
    class CPropertyText : public ITextSource
    {
    public:
        explicit CPropertyText(CStringProperty& text) : m_text(text) {}
        const char* GetText() const override { return m_text.GetValue(); }
        INotifier& GetChangeNotifier() override { return *m_text.GetChangeNotifier(); }

    private:
        CStringProperty& m_text;
    };

    CStringProperty m_text{""};
    CPropertyText m_source{m_text};
    CGUITextLabel m_label{m_source};
    bool m_transparent = false;
    CListenerList m_transparencyListeners;
};
