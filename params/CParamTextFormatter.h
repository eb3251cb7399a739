#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "core/IRedrawable.h"
#include "core/IStringValue.h"
#include "core/TMemberCallback.h"
#include "params/IChangeState.h"
#include "params/IParamTextFormatter.h"

/** What "{text_value}" in a parameter text's template stands for. */
enum class ETextValue : int32_t
{
    /** The text that the description's own formatter gives for the value. */
    DescriptionText,
    /** Nothing: it is copied as written, for descriptions that carry no texts of their own. */
    AsWritten,
};

/**
 * The display text of one parameter (held, not owned): recomputed whenever
 * the parameter's value changes or a setting changes, and announced to its
 * listeners only when the text actually changed. Besides the placeholders of
 * CValueFormatter, "{text_value}" gives the text of the description's own
 * formatter (unless SetTextValue says otherwise). The parameter's edit
 * gestures are passed through.
 *
 * The owner destroys the formatter before the parameter or rebinds it first.
 * No lock: the thread that changes the parameter (the GUI thread for skins).
 */
class CParamTextFormatter : public IStringValue,
                            public virtual IChangeState,
                            public IParamTextFormatter,
                            public IRedrawable
{
public:
    /** Number format "%.0f" for boolean, integer and trigger parameters, "%.1f" otherwise. */
    explicit CParamTextFormatter(INonModifiableParam* parameter);
    CParamTextFormatter(const CParamTextFormatter&) = delete;
    CParamTextFormatter& operator=(const CParamTextFormatter&) = delete;
    ~CParamTextFormatter() override;

    const char* GetValue() const override { return m_text.GetText(); }
    INotifier* GetChangeNotifier() override { return &m_textChanged; }

    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    /** The parameter's gesture state; false without a parameter. */
    bool IsChanging() const override;

    /** Rebinding keeps the number format chosen at construction. */
    void SetParameter(INonModifiableParam* parameter) override;
    void SetNumberFormat(const char* format) override;
    void SetTemplate(const char* valueTemplate) override;
    void SetSIPrefixes(bool enabled) override;
    INonModifiableParam* GetParameter() const override { return m_parameter; }
    void SetTextValue(ETextValue textValue);

    /** Recomputes the text; notifies when it differs from the previous one. */
    void Redraw() override;

protected:
    /**
     * Replaces the text without notifying, so that the next Redraw tells the
     * listeners when the value's text differs from it (a text typed by the
     * user that the value does not take).
     */
    void StoreText(const char* text) { m_text.Assign(text); }

private:
    void Detach();
    void RelayBeginChange() { m_changeBegun.Trigger(); }
    void RelayEndChange() { m_changeEnded.Trigger(); }

    CTextString m_text;
    INonModifiableParam* m_parameter = nullptr;
    CTextString m_template;
    CTextString m_numberFormat;
    /** What a refused number format falls back to: the format chosen at construction. */
    CTextString m_defaultNumberFormat;
    bool m_siPrefixes = false;
    ETextValue m_textValue = ETextValue::DescriptionText;
    CListenerList m_textChanged;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    TMemberCallback<CParamTextFormatter> m_onValue{this, &CParamTextFormatter::Redraw};
    TMemberCallback<CParamTextFormatter> m_onBegin{this, &CParamTextFormatter::RelayBeginChange};
    TMemberCallback<CParamTextFormatter> m_onEnd{this, &CParamTextFormatter::RelayEndChange};
};
