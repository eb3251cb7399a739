#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "params/CBoolValueBase.h"
#include "params/IBoolState.h"
#include "params/IHoldableLink.h"
#include "params/SLinkRules.h"
#include "params/TParamWatch.h"

class CRestoredValues;
class INonModifiableParam;
class IParam;
class IParamFunction;

/**
 * Makes one parameter follow another: every change of the source writes a
 * mapped value into the target (normalisation through both ranges, a
 * response function, reversal), either absolutely or, in relative ("diff")
 * mode, as the difference of the mapped new and previous source values. The
 * source's edit gestures are passed on to the target. Which source
 * notifications write is the generation's (SLinkRules).
 *
 * Enabled (attached to the source) is its IBoolValue/IBoolValueSetter,
 * reverse its IBoolState. Nothing is owned. No lock: the source's thread.
 */
class CParamLink : public CBoolValueBase, public CBoolStateBase, public IHoldableLink
{
public:
    CParamLink(INonModifiableParam* source = nullptr, IParam* target = nullptr);
    CParamLink(const CParamLink&) = delete;
    CParamLink& operator=(const CParamLink&) = delete;
    ~CParamLink() override;

    /** Re-attaches to the new source when the link was enabled; a null source leaves it disabled. */
    void SetSource(INonModifiableParam* source);
    INonModifiableParam* GetSource() const { return m_source; }
    /** Stores the target; nothing is written to it. */
    void SetTarget(IParam* target) { m_target = target; }
    IParam* GetTarget() const { return m_target; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool GetValue() const override { return m_enabled; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }

    /**
     * Attaches to (true) or leaves (false) the source's notifiers. Attaching
     * caches the source value and, unless the link triggers on modify, updates
     * the target. Without a source only the flag is set. Not notified.
     */
    void SetListening(bool listening);

    /** Reverse; updates at once when enabled and not triggering on modify. */
    void SetState(bool reverse) override;
    bool GetState() const override { return m_reverse; }

    /** Relative mode; switching back to absolute updates at once when enabled. */
    void SetDiffMode(bool diff);
    bool GetDiffMode() const { return m_diff; }
    void SetNormalized(bool normalized);
    /** Null stands for the shared Identity; not owned. */
    void SetResponseFunction(IParamFunction* function);
    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    void SetRules(const SLinkRules& rules) { m_rules = rules; }
    const SLinkRules& GetRules() const { return m_rules; }

    /**
     * While a restore ends (not null): the values it holds, which Update
     * leaves as they are (the cached value still follows the source). Not
     * owned.
     */
    void SetRestoredValues(const CRestoredValues* restored) override { m_restored = restored; }

    /** While held, source changes write nothing and leave the cached value. */
    void SetHold(bool hold) override { m_hold = hold; }
    bool IsHeld() const override { return m_hold; }
    /** Clears the hold; an enabled link then re-attaches, re-reads its source and updates its target. */
    void ReleaseHold() override;
    /** Clears the target, leaves the source and forgets it (the model is being cleared). */
    void Detach() override;

    /**
     * Writes the mapped source value into the target (unless an ending
     * restore holds the target's value) and caches the source value.
     */
    void Update();
    /** The mapping of a source value into the target's range. */
    float Map(float x) const;

    INotifier* GetValueNotifier() override { return &m_enabledListeners; }
    INotifier* GetStateNotifier() override { return &m_reverseListeners; }

private:
    /** What a notification of the source has the link do. */
    enum EStep : int8_t
    {
        /** The source's value changed: see RunStep. */
        kValueStep,
        /** The source began an edit gesture: the target begins one. */
        kBeginStep,
        /** The source ended an edit gesture: the target ends one. */
        kEndStep,
        kStepKinds
    };
    /** The steps of the chain of links under way on the calling thread (CParamLink.cpp). */
    struct SChain;

    void OnSourceChanged() { Arrive(kValueStep); }
    void OnBegin() { Arrive(kBeginStep); }
    void OnEnd() { Arrive(kEndStep); }
    /**
     * A notification of the source. Reached through the target of the
     * link whose step runs on this thread, the step is queued behind it;
     * otherwise it runs here, and so do the steps queued meanwhile, depth
     * first, each as if called from the step that queued it (a step still
     * under way skips its link's next notification of the same kind, as a
     * listener list skips a callback that is still running). A chain of
     * links so takes no more stack than one link, however long it is.
     */
    void Arrive(EStep step);
    /** Runs the step with its writes marked as this link's; what they queue comes next, in notifier order. */
    void Perform(EStep step, SChain& chain);
    /**
     * The step itself. The value step, by the rules, updates when the
     * source's value differs from the cached one, or on every notification
     * but a first one after attaching that repeats the cached value. A
     * notification that comes late or twice for one change (a mirror of a
     * plug-in parameter may hand one on after a restore set the value) then
     * writes nothing over a value set since. A link that left its source
     * since the step was queued does nothing.
     */
    void RunStep(EStep step);
    INotifier* GetTargetNotifier(EStep step) const;
    INotifier* GetSourceNotifier(EStep step) const;

    IParamFunction* m_function;
    INonModifiableParam* m_source;
    IParam* m_target;
    TParamWatch<CParamLink> m_watch{this, &CParamLink::OnSourceChanged, &CParamLink::OnBegin,
                                    &CParamLink::OnEnd};
    bool m_enabled = false;
    bool m_hold = false;
    bool m_reverse = false;
    bool m_triggerOnModify = false;
    CListenerList m_reverseListeners;
    bool m_normalized = false;
    bool m_diff = false;
    float m_cached = 0.0f;
    CListenerList m_enabledListeners;
    const CRestoredValues* m_restored = nullptr;
    SLinkRules m_rules;
    /** No source notification was heard since the link attached. */
    bool m_justAttached = false;
    /** Steps of this link under way on this thread whose queued steps have not all run yet, by kind. */
    int32_t m_running[kStepKinds] = {};
    /** Entries of the thread's chain that name this link. */
    int32_t m_queued = 0;
};
