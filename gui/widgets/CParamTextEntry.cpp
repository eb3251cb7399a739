/*
 * Turns typed text into a parameter value and back into formatted text. The parameter is held
 * twice: as IParam for writing and, through the formatter base, as INonModifiableParam for
 * reading, so both SetParameter overloads update the two together.
 */
#include "gui/widgets/CParamTextEntry.h"

#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"

#include <cmath>
#include <cstdlib>

CParamTextEntry::CParamTextEntry(IParam* parameter)
    : CParamTextFormatter(dynamic_cast<INonModifiableParam*>(parameter)), m_parameter(parameter)
{
}

CParamTextEntry::~CParamTextEntry() = default;

void CParamTextEntry::SetParameter(IParam* parameter)
{
    m_parameter = parameter;
    CParamTextFormatter::SetParameter(dynamic_cast<INonModifiableParam*>(parameter));
}

void CParamTextEntry::SetParameter(INonModifiableParam* parameter)
{
    // Null when the object does not offer IParam; SetText then skips the write and the gesture
    // calls do nothing.
    m_parameter = dynamic_cast<IParam*>(parameter);
    CParamTextFormatter::SetParameter(parameter);
}

void CParamTextEntry::SetText(const char* text)
{
    double number = 0.0;
    bool read = false;
    if (text != nullptr)
    {
        // As the user reads the value: numbers are shown in the process's locale.
        char* end = nullptr;
        number = std::strtod(text, &end);
        // When strtod finds no number it leaves end at the start of the text.
        read = end != text;
    }
    StoreText(text != nullptr ? text : "");
    const IParamInfo* info = m_parameter != nullptr ? m_parameter->GetInfo() : nullptr;
    // A typed "nan" is a number to strtod, but no value a parameter may take.
    if (read && info != nullptr && !std::isnan(number))
    {
        // Clamped as a double, before the narrowing to float: in a range of 0 to 10, "12 dB" sets
        // 10.
        if (number < info->GetMin())
        {
            number = info->GetMin();
        }
        if (number > info->GetMax())
        {
            number = info->GetMax();
        }
        m_parameter->SetValue(static_cast<float>(number));
    }
    // Needed even when no value was set, so that the formatted value replaces what was typed.
    Redraw();
}

void CParamTextEntry::BeginChange()
{
    if (m_parameter != nullptr)
    {
        m_parameter->BeginChange();
    }
}

void CParamTextEntry::EndChange()
{
    if (m_parameter != nullptr)
    {
        m_parameter->EndChange();
    }
}
