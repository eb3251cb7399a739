/*
 * Owns a two-argument function, swaps it for clones of what callers pass, and announces edits by a
 * flag that filters repeated starts and finishes.
 */
#include "params/CNonModifiableSurface.h"

#include "params/T2ParamsFunction.h"

CNonModifiableSurface::CNonModifiableSurface()
    : m_function(T2ParamsFunction<CFunctionsLibrary::Average>::GetInstance()->Clone())
{
}

CNonModifiableSurface::~CNonModifiableSurface()
{
    delete m_function;
}

void CNonModifiableSurface::StoreValue(const I2ParamsFunction* function)
{
    if (function == nullptr)
    {
        return;
    }
    // The clone must come first: when the argument is m_function itself, deleting it would leave
    // nothing to clone.
    I2ParamsFunction* copy = function->Clone();
    delete m_function;
    m_function = copy;
    m_valueChanged.Trigger();
}

void CNonModifiableSurface::StartChange()
{
    if (m_changing)
    {
        return;
    }
    m_changing = true;
    m_changeBegun.Trigger();
}

void CNonModifiableSurface::FinishChange()
{
    if (!m_changing)
    {
        return;
    }
    // Cleared before the trigger, so listeners already find IsChanging false.
    m_changing = false;
    m_changeEnded.Trigger();
}
