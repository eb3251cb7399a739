#pragma once

#include "core/CListenerList.h"
#include "params/CBoolValueBase.h"
#include "params/IBoolState.h"
#include "params/IHoldableLink.h"
#include "params/TParamWatch.h"

class CRestoredValues;
class IParam;
class IParamFunction;

namespace early2007
{
/**
 * Couples two parameters both ways, in the earlier design that the early-2007
 * and older skins declare: a change of either end is mapped and written into
 * the other. In normalised mode the value travels as a fraction of the ranges
 * through the response function f, in both directions; in plain mode it
 * travels as it is, through f from the first to the second (limited to the
 * second's range) and through the inverse g back (limited to the first's).
 * When the written end does not keep what it was given (a limit, a
 * whole-number parameter), the source is corrected once from what it kept.
 * Edit gestures pass both ways.
 *
 * The written end notifies, so the transfer back runs from inside the first
 * one; the chain ends where the listener lists skip a callback that is still
 * running. A connection of a parameter with itself listens to it once, so a
 * change makes one transfer. The first notification of an end after the
 * connection attached or was released from a hold transfers nothing when it
 * repeats the end's value of that moment: it is the late report of a value
 * set before (a plug-in parameter's mirror reports a restore after the
 * restore ended). Enabled is its IBoolValue/IBoolValueSetter (off at
 * construction), reverse its IBoolState. Nothing is owned. No lock: the
 * editor's thread.
 */
class CParamConnection : public CBoolValueBase, public CBoolStateBase, public IHoldableLink
{
public:
    CParamConnection(IParam* first = nullptr, IParam* second = nullptr);
    CParamConnection(const CParamConnection&) = delete;
    CParamConnection& operator=(const CParamConnection&) = delete;
    ~CParamConnection() override;

    /** Leaves the old end, takes the new one and, when on, attaches again and transfers once. */
    void SetFirst(IParam* first);
    void SetSecond(IParam* second);
    IParam* GetFirst() const { return m_first; }
    IParam* GetSecond() const { return m_second; }

    /**
     * Switching on with both ends bound attaches and transfers once from the
     * first to the second; with an end missing only the state is kept, and the
     * end's binding attaches.
     */
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool GetValue() const override { return m_enabled; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }

    /** Reverse: takes effect at the next transfer. */
    void SetState(bool reverse) override;
    bool GetState() const override { return m_reverse; }

    /** f and its inverse g (null: Identity; not owned); when on, transfers once from the first to the second.
     */
    void SetResponseFunctions(IParamFunction* function, IParamFunction* inverse);
    /** A change while on transfers once from the first to the second. */
    void SetNormalized(bool normalized);

    /** While held, changes of either end are not transferred (gestures still pass). */
    void SetHold(bool hold) override { m_hold = hold; }
    bool IsHeld() const override { return m_hold; }
    void SetRestoredValues(const CRestoredValues* restored) override { m_restored = restored; }
    /** Clears the hold; when on and bound, transfers once from the first to the second. */
    void ReleaseHold() override;
    void Detach() override;

    INotifier* GetValueNotifier() override { return &m_enabledListeners; }
    INotifier* GetStateNotifier() override { return &m_reverseListeners; }

private:
    /** Attaches when both ends are bound and transfers once from the first to the second. */
    void Connect();
    void Attach(bool attach);
    /** From the first to the second (forward) or back; `correct`: the source may be corrected once. */
    void Transfer(bool forward, bool correct);
    void TransferNormalized(bool forward, bool correct);
    void TransferPlain(bool forward);
    /** The plain mapping from the first's value to the second's, and its inverse. */
    float Forward(float x) const;
    float Backward(float y) const;
    /** Sets the value unless the ending restore holds the parameter. */
    void Write(IParam* parameter, float value) const;

    /** Takes both ends' values as those a late report would repeat. */
    void Settle();
    /** A change of an end: a transfer from it, unless it is a late report. */
    void Changed(bool first);
    void FirstChanged() { Changed(true); }
    void SecondChanged() { Changed(false); }
    void FirstBegan();
    void FirstEnded();
    void SecondBegan();
    void SecondEnded();

    IParam* m_first;
    IParam* m_second;
    IParamFunction* m_function;
    IParamFunction* m_inverse;
    TParamWatch<CParamConnection> m_firstWatch{this, &CParamConnection::FirstChanged,
                                               &CParamConnection::FirstBegan, &CParamConnection::FirstEnded};
    TParamWatch<CParamConnection> m_secondWatch{this, &CParamConnection::SecondChanged,
                                                &CParamConnection::SecondBegan,
                                                &CParamConnection::SecondEnded};
    CListenerList m_enabledListeners;
    CListenerList m_reverseListeners;
    bool m_enabled = false;
    bool m_reverse = false;
    bool m_normalized = false;
    bool m_hold = false;
    const CRestoredValues* m_restored = nullptr;
    /** The ends' values when the connection settled, and whether each end has been heard since. */
    float m_settled[2] = {0.0f, 0.0f};
    bool m_heard[2] = {true, true};
};
} // namespace early2007
