#pragma once

#include "core/CListenerList.h"
#include "params/CCurveInfo.h"
#include "params/INonModifiableCurve.h"

/**
 * A curve value object: a description and an owned function, initially a
 * clone of the shared Identity. Read-only to its observers; CCurve adds the
 * setter and edit gestures.
 */
class CNonModifiableCurve : public virtual INonModifiableCurve
{
public:
    CNonModifiableCurve();
    CNonModifiableCurve(const CNonModifiableCurve&) = delete;
    CNonModifiableCurve& operator=(const CNonModifiableCurve&) = delete;
    ~CNonModifiableCurve() override;

    ICurveInfo* GetInfo() override { return &m_info; }
    const ICurveInfo* GetInfo() const override { return &m_info; }
    /** The description for writing. */
    CCurveInfo& GetCurveInfo() { return m_info; }
    IParamFunction* GetValue() const override { return m_function; }

    INotifier* GetChangeNotifier() override { return &m_valueChanged; }
    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    bool IsChanging() const override { return m_changing; }

protected:
    /** Replaces the function by a clone of `function` (null ignored) and notifies, also for the same
     * function. */
    void StoreValue(const IParamFunction* function);
    void StartChange();
    void FinishChange();

private:
    CCurveInfo m_info;
    IParamFunction* m_function;
    CListenerList m_valueChanged;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    bool m_changing = false;
};
