/*
 * Owns the function that the source's GetValue returns: the constructor takes the first one, each
 * later one replaces and deletes the one before, and the destructor deletes the last.
 */
#include "lang/model/CDSPOutputCurve.h"

#include "params/CConstantParamFunction.h"
#include "params/IParamFunction.h"
#include "plugin/ICurveEntry.h"

CDSPOutputCurve::CDSPOutputCurve(ICurveEntry* source, ITimerSource* timer, int32_t refreshMs)
    : CPolledMirror(source, source, timer, refreshMs), m_source(source)
{
    TakeFunction();
}

CDSPOutputCurve::~CDSPOutputCurve()
{
    delete m_function;
}

ICurveInfo* CDSPOutputCurve::GetInfo()
{
    return m_source != nullptr ? m_source->GetInfo() : nullptr;
}

const ICurveInfo* CDSPOutputCurve::GetInfo() const
{
    return m_source != nullptr ? static_cast<const ICurveEntry*>(m_source)->GetInfo() : nullptr;
}

void CDSPOutputCurve::TakeFunction()
{
    IParamFunction* fresh = m_source != nullptr ? m_source->GetValue() : nullptr;
    if (fresh == nullptr)
    {
        // An entry without a function reads as a flat curve, so readers always have one.
        fresh = m_function != nullptr ? nullptr : new CConstantParamFunction(0.0f);
        if (fresh == nullptr)
        {
            // A function already held stays when the source has none to give.
            return;
        }
    }
    // Pointers that GetValue handed out earlier end here, so readers must not keep them across a
    // refresh.
    delete m_function;
    m_function = fresh;
}
