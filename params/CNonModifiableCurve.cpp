/*
 * Holds an owned function that is replaced only by a clone, and reduces the begin and end of an
 * edit to one flag.
 */
#include "params/CNonModifiableCurve.h"

#include "params/TParamFunction.h"

CNonModifiableCurve::CNonModifiableCurve()
    : m_function(TParamFunction<CFunctionsLibrary::Identity>::GetInstance()->Clone())
{
}

CNonModifiableCurve::~CNonModifiableCurve()
{
    delete m_function;
}

void CNonModifiableCurve::StoreValue(const IParamFunction* function)
{
    if (function == nullptr)
    {
        return;
    }
    // Cloned before the delete, because the argument may be the held function itself, as handed
    // out by GetValue.
    IParamFunction* copy = function->Clone();
    delete m_function;
    m_function = copy;
    m_valueChanged.Trigger();
}

void CNonModifiableCurve::StartChange()
{
    // Starts do not nest: after two starts, one finish ends the change.
    if (m_changing)
    {
        return;
    }
    m_changing = true;
    m_changeBegun.Trigger();
}

void CNonModifiableCurve::FinishChange()
{
    if (!m_changing)
    {
        return;
    }
    m_changing = false;
    m_changeEnded.Trigger();
}
