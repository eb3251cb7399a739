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
#include <functional>
#include <limits>
#include <type_traits>

/**
 * A read-only parameter that publishes one property of another object (a
 * link's listening state, a field of the last controller event, a model's
 * ready state) so that controls and links read and watch it like any
 * parameter. Its value is never stored: reads ask the target through the
 * getter (bool reads 0 or 1, an integer reads as a real).
 *
 * The target's value, begin and end notifiers, where getters for them are
 * given, are relayed to the parameter's own lists; the changing flag follows
 * the target's begin and end. Any member of the target or of one of its
 * (virtual) bases serves as a callback; every callback may be absent, and an
 * absent getter or target reads the description's default.
 *
 * Detach (or a notification of the parameter as a listener, so that an owner
 * can subscribe it to its target's destruction) leaves the target's
 * notifiers and forgets the target. The target must outlive the parameter or
 * be let go first. No lock: the thread that calls it and that notifies the
 * target.
 */
template <class T, class V>
class TNonModifiableCallbackParam : public virtual INonModifiableParam, public IDetachable, public IListener
{
    static_assert(std::is_same<V, bool>::value || std::is_same<V, int32_t>::value ||
                      std::is_same<V, float>::value,
                  "bool, int32_t or float members");

public:
    typedef std::function<V(T*)> Getter;
    typedef std::function<INotifier*(T*)> NotifierGetter;

    TNonModifiableCallbackParam(T* target, Getter getter, NotifierGetter valueNotifier = nullptr,
                                NotifierGetter beginNotifier = nullptr, NotifierGetter endNotifier = nullptr)
        : m_target(target), m_getter(std::move(getter)), m_valueNotifier(std::move(valueNotifier)),
          m_beginNotifier(std::move(beginNotifier)), m_endNotifier(std::move(endNotifier))
    {
        Attach(m_valueNotifier, &m_valueRelay);
        Attach(m_beginNotifier, &m_beginRelay);
        Attach(m_endNotifier, &m_endRelay);
    }
    TNonModifiableCallbackParam(const TNonModifiableCallbackParam&) = delete;
    TNonModifiableCallbackParam& operator=(const TNonModifiableCallbackParam&) = delete;
    ~TNonModifiableCallbackParam() override
    {
        DetachListeners();
        if (m_unbindNotifier != nullptr)
        {
            m_unbindNotifier->RemoveListener(static_cast<IListener*>(this));
        }
    }

    /** Kind, range, default and where wanted name and unit are set through this after construction. */
    CParamInfo& GetModifiableInfo() { return m_info; }
    T* GetTarget() const { return m_target; }

    /** Leaves the target's notifiers; the target stays (reads and writes still reach it). */
    void DetachListeners()
    {
        Leave(m_valueNotifier, &m_valueRelay);
        Leave(m_beginNotifier, &m_beginRelay);
        Leave(m_endNotifier, &m_endRelay);
    }
    /** Lets go of the target: from now on the parameter reads its default and writes nothing. */
    void Detach() override
    {
        DetachListeners();
        m_target = nullptr;
    }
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
    /** The target is going away. */
    void OnNotify() override
    {
        // The notifier of UnbindWith belongs to the target that is going; it is not touched again.
        m_unbindNotifier = nullptr;
        Detach();
    }

    /** Members as plain callbacks on a reference: `Read<&C::IsPaused>` calls target.IsPaused(). */
    template <auto Member> static V Read(T& target) { return static_cast<V>((target.*Member)()); }
    template <auto Member> static void Write(T& target, V value) { (target.*Member)(value); }
    template <auto Member> static void Edit(T& target) { (target.*Member)(); }
    template <auto Member> static INotifier* Notifier(T& target) { return (target.*Member)(); }

    IParamInfo* GetInfo() override { return &m_info; }
    const IParamInfo* GetInfo() const override { return &m_info; }
    float GetValue() const override
    {
        if (m_target == nullptr || !m_getter)
        {
            return m_info.GetDefault();
        }
        return ToReal(m_getter(m_target));
    }
    bool IsChanging() const override { return m_changing; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

protected:
    static float ToReal(V value)
    {
        if constexpr (std::is_same<V, bool>::value)
        {
            return value ? 1.0f : 0.0f;
        }
        else
        {
            return static_cast<float>(value);
        }
    }
    /** Parameter value to target value: a switch is on for any value but 0, an integer is truncated toward
     * zero. */
    static V FromReal(float value)
    {
        if constexpr (std::is_same<V, bool>::value)
        {
            return value != 0.0f;
        }
        else if constexpr (std::is_same<V, int32_t>::value)
        {
            // Values a float cannot hand to an int end at the int's limits.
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
        else
        {
            return value;
        }
    }

    bool HasValueNotifier() const { return static_cast<bool>(m_valueNotifier); }
    bool HasBeginNotifier() const { return static_cast<bool>(m_beginNotifier); }
    bool HasEndNotifier() const { return static_cast<bool>(m_endNotifier); }
    void NotifyValue() { m_valueListeners.Trigger(); }
    /** A gesture begins, announced by the target or by the parameter itself: flag and listeners once. */
    void Begin()
    {
        m_changing = true;
        m_beginListeners.Trigger();
    }
    void End()
    {
        m_changing = false;
        m_endListeners.Trigger();
    }

    /** A plain callback on a reference as the std::function the parameter keeps (empty for null). */
    template <class R, class... A> static std::function<R(T*, A...)> OnPointer(R (*callback)(T&, A...))
    {
        if (callback == nullptr)
        {
            return nullptr;
        }
        return [callback](T* target, A... args) { return callback(*target, args...); };
    }

    CParamInfo m_info;
    T* m_target;

private:
    INotifier* NotifierOf(const NotifierGetter& getter) const
    {
        return (m_target != nullptr && getter) ? getter(m_target) : nullptr;
    }
    void Attach(const NotifierGetter& getter, IListener* relay)
    {
        INotifier* notifier = NotifierOf(getter);
        if (notifier != nullptr)
        {
            notifier->AddListener(relay);
        }
    }
    void Leave(const NotifierGetter& getter, IListener* relay)
    {
        INotifier* notifier = NotifierOf(getter);
        if (notifier != nullptr)
        {
            notifier->RemoveListener(relay);
        }
    }
    void OnTargetValue() { NotifyValue(); }
    void OnTargetBegin() { Begin(); }
    void OnTargetEnd() { End(); }

    Getter m_getter;
    NotifierGetter m_valueNotifier;
    NotifierGetter m_beginNotifier;
    NotifierGetter m_endNotifier;
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    TMemberCallback<TNonModifiableCallbackParam> m_valueRelay{this,
                                                              &TNonModifiableCallbackParam::OnTargetValue};
    TMemberCallback<TNonModifiableCallbackParam> m_beginRelay{this,
                                                              &TNonModifiableCallbackParam::OnTargetBegin};
    TMemberCallback<TNonModifiableCallbackParam> m_endRelay{this, &TNonModifiableCallbackParam::OnTargetEnd};
    INotifier* m_unbindNotifier = nullptr;
    bool m_changing = false;
};

/**
 * The modifiable form: writes call the target's setter with the converted
 * value (not clamped to the description's range), gestures call its
 * begin-edit and end-edit operations. A listener of the parameter hears one
 * notification per change: from the target when a notifier getter for it is
 * given, from the parameter itself otherwise.
 */
template <class T, class V>
class TCallbackParam : public TNonModifiableCallbackParam<T, V>, public virtual IParam
{
    typedef TNonModifiableCallbackParam<T, V> Base;

public:
    typedef typename Base::Getter Getter;
    typedef typename Base::NotifierGetter NotifierGetter;
    typedef std::function<void(T*, V)> Setter;
    typedef std::function<void(T*)> EditOperation;

    /** Every callback as a plain function on a reference; any may be null. */
    struct SCallbacks
    {
        V (*get)(T&) = nullptr;
        void (*set)(T&, V) = nullptr;
        void (*beginEdit)(T&) = nullptr;
        void (*endEdit)(T&) = nullptr;
        INotifier* (*valueNotifier)(T&) = nullptr;
        INotifier* (*beginNotifier)(T&) = nullptr;
        INotifier* (*endNotifier)(T&) = nullptr;
    };

    TCallbackParam(T* target, Getter getter, Setter setter, NotifierGetter valueNotifier = nullptr,
                   NotifierGetter beginNotifier = nullptr, NotifierGetter endNotifier = nullptr,
                   EditOperation beginEdit = nullptr, EditOperation endEdit = nullptr)
        : Base(target, std::move(getter), std::move(valueNotifier), std::move(beginNotifier),
               std::move(endNotifier)),
          m_setter(std::move(setter)), m_beginEdit(std::move(beginEdit)), m_endEdit(std::move(endEdit))
    {
    }
    TCallbackParam(T* target, const SCallbacks& callbacks)
        : TCallbackParam(target, Base::OnPointer(callbacks.get), Base::OnPointer(callbacks.set),
                         Base::OnPointer(callbacks.valueNotifier), Base::OnPointer(callbacks.beginNotifier),
                         Base::OnPointer(callbacks.endNotifier), Base::OnPointer(callbacks.beginEdit),
                         Base::OnPointer(callbacks.endEdit))
    {
    }
    /** A property read by `getter`, written by `setter`, relayed from `notifier`, as plain functions (any may
     * be null but the getter). */
    TCallbackParam(T* target, V (*getter)(T&), void (*setter)(T&, V), INotifier* (*notifier)(T&) = nullptr)
        : TCallbackParam(target, Base::OnPointer(getter), Base::OnPointer(setter), Base::OnPointer(notifier))
    {
    }

    void SetValue(float value) override
    {
        if (this->m_target != nullptr && m_setter)
        {
            m_setter(this->m_target, Base::FromReal(value));
        }
        if (!this->HasValueNotifier())
        {
            this->NotifyValue();
        }
    }
    void BeginChange() override
    {
        if (this->m_target != nullptr && m_beginEdit)
        {
            m_beginEdit(this->m_target);
        }
        if (!this->HasBeginNotifier() && !this->IsChanging())
        {
            this->Begin();
        }
    }
    void EndChange() override
    {
        if (this->m_target != nullptr && m_endEdit)
        {
            m_endEdit(this->m_target);
        }
        if (!this->HasEndNotifier() && this->IsChanging())
        {
            this->End();
        }
    }

private:
    Setter m_setter;
    EditOperation m_beginEdit;
    EditOperation m_endEdit;
};
