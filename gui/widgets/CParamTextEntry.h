#pragma once

#include "core/IStringValueSetter.h"
#include "params/CParamTextFormatter.h"
#include "params/IChangeControl.h"

class IParam;

/**
 * The numeric entry behind a parameter edit box: its text is the bound
 * parameter's value as the formatter shows it ("{value} {unit}" at first),
 * and a text typed by the user sets the parameter to the number it starts
 * with, clamped into the parameter's range. Text after the number (a unit)
 * is ignored; a text that holds no number, or "nan", leaves the parameter
 * as it is and the text shows the value again. Setting the text opens no
 * edit gesture: the edit box frames its typing with BeginChange and
 * EndChange, passed to the parameter. The parameter is not owned and
 * outlives the entry (or is rebound first). GUI thread only.
 */
class CParamTextEntry : public CParamTextFormatter, public virtual IChangeControl, public IStringValueSetter
{
public:
    explicit CParamTextEntry(IParam* parameter);
    ~CParamTextEntry() override;

    /** Binds the entry and its text to the parameter; null for none. */
    void SetParameter(IParam* parameter);
    /** The formatter's binding: a read-only parameter is shown but never set. */
    void SetParameter(INonModifiableParam* parameter) override;
    IParam* GetParameter() { return m_parameter; }
    using CParamTextFormatter::GetParameter;

    /** What the user typed: see the class comment. */
    void SetText(const char* text);
    /** The text value's setter (for the edit control): SetText. */
    void SetValue(const char* text) override { SetText(text); }

    void BeginChange() override;
    void EndChange() override;

private:
    IParam* m_parameter = nullptr;
};
