#pragma once

class INonModifiableParam;

/** Settings of a text bound to a parameter. */
class IParamTextFormatter
{
public:
    /** Binds another parameter (not owned; null unbinds) and refreshes. */
    virtual void SetParameter(INonModifiableParam* parameter) = 0;
    /** A printf format for one double; one that is not safe (see CValueFormatter) gives the default. */
    virtual void SetNumberFormat(const char* format) = 0;
    virtual void SetTemplate(const char* valueTemplate) = 0;
    virtual void SetSIPrefixes(bool enabled) = 0;
    virtual INonModifiableParam* GetParameter() const = 0;
    virtual ~IParamTextFormatter() = default;
};
