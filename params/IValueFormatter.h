#pragma once

class CTextString;
class IParamInfo;

/** Turns a value of a described parameter into display text. */
class IValueFormatter
{
public:
    /** Replaces `text` by the value's text; `info` is the description the value belongs to. */
    virtual void Format(float value, const IParamInfo* info, CTextString& text) const = 0;
    /** A new formatter with the same settings, owned by the caller. */
    virtual IValueFormatter* Clone() const = 0;
    virtual ~IValueFormatter() = default;
};
