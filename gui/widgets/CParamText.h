#pragma once

#include "gui/draw/CGUITextLabel.h"
#include "gui/widgets/CDrawableWidget.h"
#include "params/CParamTextFormatter.h"

/**
 * Shows a parameter's value as text ("{value} {unit}" at first), formatted
 * by its text formatter and following every change of the parameter. The
 * label sizes itself to the text unless told otherwise. With the
 * transparent flag the label draws no background and the window paints
 * through an offscreen bitmap over what lies below it. A click does not
 * take the focus (the text control that edits a value does). The parameter
 * is not owned and outlives the widget (or is rebound first). GUI thread
 * only.
 */
class CParamText : public CDrawableWidget
{
public:
    CParamText(bool transparent, INonModifiableParam* parameter);
    ~CParamText() override;

    /** The parameter shown, its number format and template. */
    CParamTextFormatter& GetFormatter() { return m_formatter; }
    /** Font, format, colours and sizing of the text. */
    CGUITextLabel& GetLabel() { return m_label; }

protected:
    /** For the editing form, whose window receives double clicks. */
    CParamText(bool transparent, INonModifiableParam* parameter, bool doubleClicks);

private:
    /** The formatter's text as the label's source. */
    class CFormattedText : public ITextSource
    {
    public:
        explicit CFormattedText(CParamTextFormatter& formatter) : m_formatter(formatter) {}
        const char* GetText() const override { return m_formatter.GetValue(); }
        INotifier& GetChangeNotifier() override { return *m_formatter.GetChangeNotifier(); }

    private:
        CParamTextFormatter& m_formatter;
    };

    CParamTextFormatter m_formatter;
    CFormattedText m_text;
    CGUITextLabel m_label;
};
