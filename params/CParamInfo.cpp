/*
 * Holds a parameter's type, texts, range and default together with the formatter for its values.
 * Construction, assignment and CopyFrom all set the formatter through ReplaceFormatter, which
 * frees an owned predecessor and records who owns the next. Copying from another description
 * clones its formatter, so the two lifetimes stay independent. Setters store first and then
 * trigger the listeners, so a listener reads the new value.
 */
#include "params/CParamInfo.h"

#include "params/CValueFormatter.h"

CParamInfo::CParamInfo() : CParamInfo("", ParamTypeReal, 0.0f, 0.0f, 0.0f) {}

CParamInfo::CParamInfo(const char* name, int32_t type, float min, float max, float defaultValue,
                       const char* unit, const char* comment, IValueFormatter* formatter, bool ownsFormatter)
    : m_type(type), m_name(name), m_unit(unit), m_comment(comment), m_min(min), m_max(max),
      m_default(defaultValue)
{
    if (formatter == nullptr)
    {
        ReplaceFormatter(MakeDefaultFormatter(type), true);
    }
    else
    {
        ReplaceFormatter(formatter, ownsFormatter);
    }
}

CParamInfo::CParamInfo(const CParamInfo& other)
    : INamedObject(), IParamInfo(), IModifiableParamInfo(), m_type(other.m_type), m_name(other.m_name),
      m_unit(other.m_unit), m_comment(other.m_comment), m_min(other.m_min), m_max(other.m_max),
      m_default(other.m_default)
{
    // The member initialisers have left the formatter null and not owned, so ReplaceFormatter
    // deletes nothing here.
    ReplaceFormatter(other.m_formatter != nullptr ? other.m_formatter->Clone() : MakeDefaultFormatter(m_type),
                     true);
}

CParamInfo::CParamInfo(const IParamInfo& source)
{
    CopyFields(source);
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    if (this != &other)
    {
        CopyFields(other);
    }
    return *this;
}

CParamInfo::~CParamInfo()
{
    // Deletes the formatter only when it is owned; a borrowed one is left to its owner.
    ReplaceFormatter(nullptr, false);
}

IValueFormatter* CParamInfo::MakeDefaultFormatter(int32_t type)
{
    const bool whole = type == ParamTypeBoolean || type == ParamTypeInteger || type == ParamTypeTrigger;
    return new CValueFormatter("{value} {unit}", whole ? "%.0f" : "%.5f", false);
}

void CParamInfo::CopyFields(const IParamInfo& source)
{
    m_type = source.GetType();
    m_name.Assign(source.GetName());
    m_unit.Assign(source.GetUnit());
    m_comment.Assign(source.GetComment());
    m_min = source.GetMin();
    m_max = source.GetMax();
    m_default = source.GetDefault();
    const IValueFormatter* formatter = source.GetFormatter();
    // The clone is made before the old formatter is deleted. A default formatter depends on
    // m_type, which must therefore be copied first.
    ReplaceFormatter(formatter != nullptr ? formatter->Clone() : MakeDefaultFormatter(m_type), true);
}

void CParamInfo::ReplaceFormatter(IValueFormatter* formatter, bool owned)
{
    // Passing the current pointer again changes only the ownership flag. Without the comparison an
    // owned formatter would be deleted and then kept.
    if (m_ownsFormatter && m_formatter != formatter)
    {
        delete m_formatter;
    }
    m_formatter = formatter;
    m_ownsFormatter = owned;
}

void CParamInfo::SetType(int32_t type)
{
    if (type == m_type)
    {
        return;
    }
    // Only the type changes; the formatter in place stays as it is.
    m_type = type;
    m_listeners.Trigger();
}

void CParamInfo::SetName(const char* name)
{
    m_name.Assign(name);
    m_listeners.Trigger();
}

void CParamInfo::SetUnit(const char* unit)
{
    m_unit.Assign(unit);
    m_listeners.Trigger();
}

void CParamInfo::SetComment(const char* comment)
{
    m_comment.Assign(comment);
    m_listeners.Trigger();
}

void CParamInfo::SetMin(float min)
{
    if (min == m_min)
    {
        return;
    }
    m_min = min;
    m_listeners.Trigger();
}

void CParamInfo::SetDefault(float value)
{
    if (value == m_default)
    {
        return;
    }
    m_default = value;
    m_listeners.Trigger();
}

void CParamInfo::SetMax(float max)
{
    if (max == m_max)
    {
        return;
    }
    m_max = max;
    m_listeners.Trigger();
}

void CParamInfo::CopyFrom(const IParamInfo& source)
{
    if (&source != this)
    {
        CopyFields(source);
    }
    // One notification covers all the fields, and it is sent even when the source is this object.
    m_listeners.Trigger();
}
