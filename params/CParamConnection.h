#pragma once

#include "core/CListenerList.h"
#include "params/CBoolValueBase.h"
#include "params/IBoolState.h"
#include "params/IHoldableLink.h"
#include "params/TParamWatch.h"

#include <cstdint>

class CRestoredValues;
class IParam;
class IParamFunction;

/**
 * Couples two parameters both ways: a change of the first is written into
 * the second through the link mapping (normalisation, response function,
 * reversal, absolute or relative), and a change of the second into the
 * first through the inverse mapping, so a round trip gives back the value
 * that was moved. Edit gestures are passed both ways. A re-entrancy counter
 * keeps a change from bouncing; with the constraint option (absolute mode)
 * the first follows what the second accepted when it clamped or quantised,
 * in a bounded number of writes.
 *
 * Enabled is its IBoolValue/IBoolValueSetter, reverse its IBoolState.
 * Nothing is owned. No lock: one thread at a time.
 */
class CParamConnection : public CBoolValueBase, public CBoolStateBase, public IHoldableLink
{
public:
    CParamConnection(IParam* first = nullptr, IParam* second = nullptr);
    CParamConnection(const CParamConnection&) = delete;
    CParamConnection& operator=(const CParamConnection&) = delete;
    ~CParamConnection() override;

    /** Re-attaches when enabled and both parameters are bound; writes the first's mapped value into the
     * second. */
    void SetFirst(IParam* first);
    void SetSecond(IParam* second);
    IParam* GetFirst() const { return m_first; }
    IParam* GetSecond() const { return m_second; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool GetValue() const override { return m_enabled; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }

    void SetState(bool reverse) override;
    bool GetState() const override { return m_reverse; }

    void SetDiffMode(bool diff);
    bool GetDiffMode() const { return m_diff; }
    /**
     * The response function (first to second) and its inverse (second to
     * first); null stands for the shared Identity. Not owned.
     */
    void SetResponseFunctions(IParamFunction* function, IParamFunction* inverse);
    void SetNormalized(bool normalized);
    void SetConstraint(bool constraint) { m_constraint = constraint; }

    /**
     * While a restore ends (not null): the values it holds, which the
     * connection does not write (the caches still follow). Not owned.
     */
    void SetRestoredValues(const CRestoredValues* restored) override { m_restored = restored; }

    /** While held, changes on either side are not propagated and the caches stay. */
    void SetHold(bool hold) override { m_hold = hold; }
    bool IsHeld() const override { return m_hold; }
    /** Clears the hold; an enabled connection then re-attaches and brings the second in line once. */
    void ReleaseHold() override;
    /** Leaves both parameters and forgets them (the model is being cleared). */
    void Detach() override;

    INotifier* GetValueNotifier() override { return &m_enabledListeners; }
    INotifier* GetStateNotifier() override { return &m_reverseListeners; }

private:
    void SetListening(bool listening);
    void Attach(bool attach);
    void Propagate(bool forward);
    float Map(bool forward, float x) const;
    void FirstToSecond() { Propagate(true); }
    void SecondToFirst() { Propagate(false); }
    void BeginOnSecond();
    void EndOnSecond();
    void BeginOnFirst();
    void EndOnFirst();

    IParam* m_first;
    IParam* m_second;
    TParamWatch<CParamConnection> m_firstWatch{this, &CParamConnection::FirstToSecond,
                                               &CParamConnection::BeginOnSecond,
                                               &CParamConnection::EndOnSecond};
    TParamWatch<CParamConnection> m_secondWatch{this, &CParamConnection::SecondToFirst,
                                                &CParamConnection::BeginOnFirst,
                                                &CParamConnection::EndOnFirst};
    bool m_enabled = false;
    IParamFunction* m_function;
    IParamFunction* m_inverse;
    bool m_reverse = false;
    CListenerList m_reverseListeners;
    bool m_normalized = false;
    bool m_constraint = false;
    int32_t m_counter = 0;
    bool m_diff = false;
    float m_cachedFirst = 0.0f;
    float m_cachedSecond = 0.0f;
    CListenerList m_enabledListeners;
    bool m_hold = false;
    bool m_attached = false;
    const CRestoredValues* m_restored = nullptr;
};
