#pragma once

#include "core/CListenerList.h"
#include "params/CParamInfo.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"

/**
 * A parameter value object: a float kept inside its description's range,
 * with value-changed, value-set, change-begun and change-ended notifications.
 * The creator fills the description through GetModifiableInfo. No lock: the
 * owner's thread only (the GUI thread for skin and model objects).
 */
class CParameter : public virtual IParam, public virtual INonModifiableParam
{
public:
    /** When the value-set listeners hear of a SetValue. */
    enum class EValueSetNotification
    {
        /** Only when the value differed (the current generation). */
        OnChange,
        /** On every call, also when the value was equal (the earlier generations' parameters). */
        EverySet,
    };

    CParameter() = default;
    CParameter(const CParameter&) = delete;
    CParameter& operator=(const CParameter&) = delete;

    IParamInfo* GetInfo() override { return &m_info; }
    const IParamInfo* GetInfo() const override { return &m_info; }
    IModifiableParamInfo& GetModifiableInfo() { return m_info; }
    float GetValue() const override { return m_value; }

    /**
     * A NaN stands for the description's default. An exactly equal value changes nothing (and notifies the
     * value-set listeners only with EverySet). Otherwise the value is stored and clamped (max tested first,
     * so min above max gives max), then the value-changed and value-set listeners are notified, in that
     * order, even when clamping brought the stored value back.
     */
    void SetValue(float value) override;
    void SetValueSetNotification(EValueSetNotification mode) { m_valueSetNotification = mode; }

    void BeginChange() override;
    void EndChange() override;
    bool IsChanging() const override { return m_changing; }

    INotifier* GetChangeNotifier() override { return &m_valueChanged; }
    INotifier* GetBeginChangeNotifier() override { return &m_changeBegun; }
    INotifier* GetEndChangeNotifier() override { return &m_changeEnded; }
    /**
     * Notified after every SetValue that passed the equality test (or after every SetValue, with EverySet),
     * after the value-changed listeners.
     */
    INotifier* GetValueSetNotifier() { return &m_valueSet; }

private:
    CParamInfo m_info;
    float m_value = 0.0f;
    bool m_changing = false;
    EValueSetNotification m_valueSetNotification = EValueSetNotification::OnChange;
    CListenerList m_valueChanged;
    CListenerList m_changeBegun;
    CListenerList m_changeEnded;
    CListenerList m_valueSet;
};
