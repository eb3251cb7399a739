#pragma once

#include "core/CListenerList.h"
#include "core/CNotifyingItem.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "params/IAction.h"

/**
 * An action object: runs a callback (not owned, may be null) while enabled.
 * Its enabled state is an observable bool; its name and comment live in a
 * named item that the skin reads.
 */
class CAction : public IAction, public IBoolValue, public IBoolValueSetter
{
public:
    explicit CAction(IAction* callback = nullptr) : m_callback(callback) {}
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    /** The callback's result when enabled and a callback is set; false otherwise. */
    bool Execute() override;

    /** Enabled state. */
    bool GetValue() const override { return m_enabled; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    /** Notifies only when the state changes. */
    void SetValue(bool enabled) override;

    /** Name and comment shown by the skin. */
    CNotifyingItem& GetItem() { return m_item; }

private:
    CNotifyingItem m_item;
    IAction* m_callback;
    CListenerList m_listeners;
    bool m_enabled = true;
};
