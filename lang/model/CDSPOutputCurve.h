#pragma once

#include "lang/model/CPolledMirror.h"
#include "params/INonModifiableCurve.h"

#include <cstdint>

class ICurveEntry;
class IParamFunction;
class ITimerSource;

/**
 * The mirror of one output curve entry: it holds its own copy of the entry's
 * function, taken anew at the first refresh after the entry changed, on the
 * thread of its timer source, so that readers on that thread never see a
 * function that the DSP side replaces. Change gestures and pausing as in
 * CPolledMirror.
 */
class CDSPOutputCurve : public virtual INonModifiableCurve, public CPolledMirror
{
public:
    static constexpr int32_t kDefaultRefreshMs = 100;

    /** The source and the timer source are not owned and must outlive the mirror. */
    CDSPOutputCurve(ICurveEntry* source, ITimerSource* timer, int32_t refreshMs = kDefaultRefreshMs);
    ~CDSPOutputCurve() override;

    ICurveInfo* GetInfo() override;
    const ICurveInfo* GetInfo() const override;
    /** The held copy; never null. */
    IParamFunction* GetValue() const override { return m_function; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_lastChanging.load(); }

protected:
    void OnValueTaken() override { TakeFunction(); }

private:
    void TakeFunction();

    IParamFunction* m_function = nullptr;
    ICurveEntry* m_source;
};
