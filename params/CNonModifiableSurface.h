#pragma once

#include "core/CListenerList.h"
#include "params/CSurfaceInfo.h"
#include "params/INonModifiableSurface.h"

/**
 * A surface value object: a description and an owned two-argument function,
 * initially a clone of the shared Average. CSurface adds the setter and edit
 * gestures.
 */
class CNonModifiableSurface : public virtual INonModifiableSurface
{
public:
    CNonModifiableSurface();
    CNonModifiableSurface(const CNonModifiableSurface&) = delete;
    CNonModifiableSurface& operator=(const CNonModifiableSurface&) = delete;
    ~CNonModifiableSurface() override;

    ISurfaceInfo* GetInfo() override { return &m_info; }
    const ISurfaceInfo* GetInfo() const override { return &m_info; }
    /** The description for writing. */
    CSurfaceInfo& GetSurfaceInfo() { return m_info; }
    I2ParamsFunction* GetValue() const override { return m_function; }

    INotifier* GetChangeNotifier() override { return &m_valueChanged; }
    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    bool IsChanging() const override { return m_changing; }

protected:
    /** Replaces the function by a clone of `function` (null ignored) and notifies, also for the same
     * function. */
    void StoreValue(const I2ParamsFunction* function);
    void StartChange();
    void FinishChange();

private:
    CSurfaceInfo m_info;
    I2ParamsFunction* m_function;
    CListenerList m_valueChanged;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    bool m_changing = false;
};
