#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "core/IStringValue.h"
#include "core/IStringValueSetter.h"

/** A text that notifies its listeners on every assignment, also when the text is unchanged. */
class CStringProperty : public IStringValue, public IStringValueSetter
{
public:
    explicit CStringProperty(const char* value = nullptr) : m_value(value) {}

    const char* GetValue() const override { return m_value.GetText(); }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    void SetValue(const char* value) override
    {
        m_value.Assign(value, true);
        m_listeners.Trigger();
    }

private:
    CTextString m_value;
    CListenerList m_listeners;
};
