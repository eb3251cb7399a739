#pragma once

#include "core/CListenerList.h"
#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/IDetachable.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

/**
 * A parameter that publishes one member of another object (a link's mode, a
 * curve's paused state, a refresh time, a model's ready state) so that skins
 * and saved states read and change it like any parameter. Its value is never
 * stored: reads ask the target, writes call the target's setter. The target's
 * change notifier, when one is bound, is relayed to the parameter's
 * listeners; otherwise the parameter notifies its own writes.
 *
 * Detach lets go of the target (its editor model calls it before deleting
 * anything), after which the parameter reads its default and writes nothing.
 */
template <class T, class V>
class TCallbackParam : public virtual IParam, public virtual INonModifiableParam, public IDetachable
{
    static_assert(std::is_same<V, bool>::value || std::is_same<V, int32_t>::value, "bool or int32_t members");

public:
    typedef V (T::*Getter)() const;
    typedef void (T::*Setter)(V);
    typedef INotifier* (T::*NotifierGetter)();

    /** `setter` and `notifier` may be null. The target must outlive the parameter or Detach it first. */
    TCallbackParam(T* target, Getter getter, Setter setter, NotifierGetter notifier = nullptr)
        : m_target(target), m_getter(getter), m_setter(setter), m_notifierGetter(notifier)
    {
        INotifier* source = GetTargetNotifier();
        if (source != nullptr)
        {
            source->AddListener(&m_relay);
        }
    }
    TCallbackParam(const TCallbackParam&) = delete;
    TCallbackParam& operator=(const TCallbackParam&) = delete;
    ~TCallbackParam() override { Detach(); }

    /** Name, range, default and type are set through this after construction. */
    CParamInfo& GetModifiableInfo() { return m_info; }

    void Detach() override
    {
        INotifier* source = GetTargetNotifier();
        if (source != nullptr)
        {
            source->RemoveListener(&m_relay);
        }
        m_target = nullptr;
    }

    IParamInfo* GetInfo() override { return &m_info; }
    const IParamInfo* GetInfo() const override { return &m_info; }
    float GetValue() const override
    {
        if (m_target == nullptr || m_getter == nullptr)
        {
            return m_info.GetDefault();
        }
        return static_cast<float>((m_target->*m_getter)());
    }
    void SetValue(float value) override
    {
        if (m_target != nullptr && m_setter != nullptr)
        {
            (m_target->*m_setter)(Convert(value));
        }
        if (m_notifierGetter == nullptr)
        {
            m_valueListeners.Trigger();
        }
    }
    void BeginChange() override
    {
        if (!m_changing)
        {
            m_changing = true;
            m_beginListeners.Trigger();
        }
    }
    void EndChange() override
    {
        if (m_changing)
        {
            m_changing = false;
            m_endListeners.Trigger();
        }
    }
    bool IsChanging() const override { return m_changing; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

private:
    INotifier* GetTargetNotifier() const
    {
        return (m_target != nullptr && m_notifierGetter != nullptr) ? (m_target->*m_notifierGetter)()
                                                                    : nullptr;
    }
    static V Convert(float value)
    {
        if constexpr (std::is_same<V, bool>::value)
        {
            return value != 0.0f;
        }
        else
        {
            // Truncated towards zero; values a float cannot hand to an int end at the int's limits.
            if (std::isnan(value))
            {
                return 0;
            }
            if (value >= 2147483520.0f)
            {
                return std::numeric_limits<int32_t>::max();
            }
            if (value <= -2147483520.0f)
            {
                return std::numeric_limits<int32_t>::min();
            }
            return static_cast<int32_t>(value);
        }
    }
    void Relay() { m_valueListeners.Trigger(); }

    CParamInfo m_info;
    T* m_target;
    Getter m_getter;
    Setter m_setter;
    NotifierGetter m_notifierGetter;
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    TMemberCallback<TCallbackParam> m_relay{this, &TCallbackParam::Relay};
    bool m_changing = false;
};
