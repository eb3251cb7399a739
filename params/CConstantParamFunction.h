#pragma once

#include "core/CListenerList.h"
#include "params/IObservableParamFunction.h"

#include <atomic>

/**
 * A function that gives one stored number for every argument; "value" in
 * documents. The constant may be set on the thread that computes it (a DSP
 * module publishing its curves) while another thread draws the curve, so it
 * is kept atomically.
 */
class CConstantParamFunction : public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";

    explicit CConstantParamFunction(float value = 0.0f) : m_value(value) {}
    CConstantParamFunction(const CConstantParamFunction&) = delete;
    CConstantParamFunction& operator=(const CConstantParamFunction&) = delete;

    float GetValue(float) const override { return m_value.load(std::memory_order_relaxed); }
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    /** Reads "value" into the constant; listeners are not notified. */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    /** Stores the constant and, when it differs from the stored one, notifies the listeners on this thread.
     */
    void SetValue(float value);

private:
    std::atomic<float> m_value;
    CListenerList m_listeners;
};
