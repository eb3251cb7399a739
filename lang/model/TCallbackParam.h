#pragma once

#include "core/CListenerList.h"
#include "core/IListener.h"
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
 * A parameter that publishes one property of another object, its target (a
 * link's mode, a curve's paused state, a refresh time, a model's ready
 * state, a window's visibility or opacity, a control's value), so that
 * skins, links and saved states read and change it like any parameter. Its
 * value is never stored: reads ask the target, writes call the target's
 * setter. Each of the target's notifiers that is given (value changed,
 * change begun, change ended) is relayed to the parameter's own listeners;
 * without one, the parameter announces its own writes and gestures, so a
 * listener hears exactly one notification per change either way.
 *
 * The callbacks are plain functions of the target, so a property may sit in
 * any base of the target's class, virtual ones included; Read, Write, Edit
 * and Notifier turn member functions into them. Every callback may be null.
 *
 * Detach (its model calls it before deleting anything, and a notifier given
 * to UnbindWith when the target goes) lets go of the target, after which the
 * parameter reads its default and writes nothing. No lock: the thread that
 * uses the target.
 */
template <class T, class V>
class TCallbackParam : public virtual IParam,
                       public virtual INonModifiableParam,
                       public IDetachable,
                       public IListener
{
    static_assert(std::is_same<V, bool>::value || std::is_same<V, int32_t>::value ||
                      std::is_same<V, float>::value,
                  "bool, int32_t or float properties");

public:
    typedef V (*Getter)(T& target);
    typedef void (*Setter)(T& target, V value);
    typedef void (*EditCall)(T& target);
    typedef INotifier* (*NotifierGetter)(T& target);

    struct SCallbacks
    {
        Getter get = nullptr;
        Setter set = nullptr;
        EditCall beginEdit = nullptr;
        EditCall endEdit = nullptr;
        NotifierGetter valueNotifier = nullptr;
        NotifierGetter beginNotifier = nullptr;
        NotifierGetter endNotifier = nullptr;
    };

    /** The callbacks as functions: `Read<&C::IsPaused>` calls target.IsPaused() and converts to V. */
    template <auto Member> static V Read(T& target) { return static_cast<V>((target.*Member)()); }
    template <auto Member> static void Write(T& target, V value) { (target.*Member)(value); }
    template <auto Member> static void Edit(T& target) { (target.*Member)(); }
    template <auto Member> static INotifier* Notifier(T& target) { return (target.*Member)(); }

    /** The target must outlive the parameter or Detach it first (UnbindWith its destruction). */
    TCallbackParam(T* target, const SCallbacks& callbacks) : m_target(target), m_callbacks(callbacks)
    {
        AttachListeners();
    }
    /** A property read by `getter`, written by `setter` (may be null), relayed from `notifier` (may be null).
     */
    TCallbackParam(T* target, Getter getter, Setter setter, NotifierGetter notifier = nullptr)
        : m_target(target)
    {
        m_callbacks.get = getter;
        m_callbacks.set = setter;
        m_callbacks.valueNotifier = notifier;
        AttachListeners();
    }
    TCallbackParam(const TCallbackParam&) = delete;
    TCallbackParam& operator=(const TCallbackParam&) = delete;
    ~TCallbackParam() override
    {
        Detach();
        if (m_unbindNotifier != nullptr)
        {
            m_unbindNotifier->RemoveListener(static_cast<IListener*>(this));
        }
    }

    /** Name, range, default and type are set through this after construction. */
    CParamInfo& GetModifiableInfo() { return m_info; }

    /** Detaches when `notifier` (the target's destruction) fires; the parameter leaves it when deleted first.
     */
    void UnbindWith(INotifier* notifier)
    {
        if (m_unbindNotifier != nullptr)
        {
            m_unbindNotifier->RemoveListener(static_cast<IListener*>(this));
        }
        m_unbindNotifier = notifier;
        if (notifier != nullptr)
        {
            notifier->AddListener(static_cast<IListener*>(this));
        }
    }

    void Detach() override
    {
        if (m_target != nullptr)
        {
            Leave(m_callbacks.valueNotifier, m_valueRelay);
            Leave(m_callbacks.beginNotifier, m_beginRelay);
            Leave(m_callbacks.endNotifier, m_endRelay);
        }
        m_target = nullptr;
    }
    /** The unbinding notification: the target is going. */
    void OnNotify() override
    {
        // The notifier belongs to the target that is going; it is not touched again.
        m_unbindNotifier = nullptr;
        Detach();
    }

    IParamInfo* GetInfo() override { return &m_info; }
    const IParamInfo* GetInfo() const override { return &m_info; }
    float GetValue() const override
    {
        if (m_target == nullptr || m_callbacks.get == nullptr)
        {
            return m_info.GetDefault();
        }
        return static_cast<float>(m_callbacks.get(*m_target));
    }
    void SetValue(float value) override
    {
        if (m_target != nullptr && m_callbacks.set != nullptr)
        {
            m_callbacks.set(*m_target, Convert(value));
        }
        if (m_callbacks.valueNotifier == nullptr)
        {
            m_valueListeners.Trigger();
        }
    }
    void BeginChange() override
    {
        if (m_target != nullptr && m_callbacks.beginEdit != nullptr)
        {
            m_callbacks.beginEdit(*m_target);
        }
        if (m_callbacks.beginNotifier == nullptr && !m_changing)
        {
            OnBegin();
        }
    }
    void EndChange() override
    {
        if (m_target != nullptr && m_callbacks.endEdit != nullptr)
        {
            m_callbacks.endEdit(*m_target);
        }
        if (m_callbacks.endNotifier == nullptr && m_changing)
        {
            OnEnd();
        }
    }
    bool IsChanging() const override { return m_changing; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

private:
    void AttachListeners()
    {
        if (m_target == nullptr)
        {
            return;
        }
        Join(m_callbacks.valueNotifier, m_valueRelay);
        Join(m_callbacks.beginNotifier, m_beginRelay);
        Join(m_callbacks.endNotifier, m_endRelay);
    }
    void Join(NotifierGetter getter, IListener& relay)
    {
        INotifier* notifier = getter != nullptr ? getter(*m_target) : nullptr;
        if (notifier != nullptr)
        {
            notifier->AddListener(&relay);
        }
    }
    void Leave(NotifierGetter getter, IListener& relay)
    {
        INotifier* notifier = getter != nullptr ? getter(*m_target) : nullptr;
        if (notifier != nullptr)
        {
            notifier->RemoveListener(&relay);
        }
    }
    static V Convert(float value)
    {
        if constexpr (std::is_same<V, bool>::value)
        {
            return value != 0.0f;
        }
        else if constexpr (std::is_same<V, float>::value)
        {
            return value;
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
    void OnValue() { m_valueListeners.Trigger(); }
    void OnBegin()
    {
        m_changing = true;
        m_beginListeners.Trigger();
    }
    void OnEnd()
    {
        m_changing = false;
        m_endListeners.Trigger();
    }

    CParamInfo m_info;
    T* m_target;
    SCallbacks m_callbacks;
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    TMemberCallback<TCallbackParam> m_valueRelay{this, &TCallbackParam::OnValue};
    TMemberCallback<TCallbackParam> m_beginRelay{this, &TCallbackParam::OnBegin};
    TMemberCallback<TCallbackParam> m_endRelay{this, &TCallbackParam::OnEnd};
    INotifier* m_unbindNotifier = nullptr;
    bool m_changing = false;
};
