#pragma once

#include "core/CListenerList.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"

/** A bool that notifies its listeners when it changes (not when set to its current value). */
class CBoolProperty : public IBoolValue, public IBoolValueSetter
{
public:
    explicit CBoolProperty(bool value = false) : m_value(value) {}

    bool GetValue() const override { return m_value; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    void SetValue(bool value) override
    {
        if (value == m_value)
        {
            return;
        }
        m_value = value;
        m_listeners.Trigger();
    }

private:
    bool m_value;
    CListenerList m_listeners;
};
