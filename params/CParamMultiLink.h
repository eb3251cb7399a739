#pragma once

#include "core/CListenerList.h"
#include "params/CBoolValueBase.h"
#include "params/IBoolState.h"
#include "params/IHoldableLink.h"
#include "params/SLinkRules.h"

#include <cstdint>
#include <vector>

class CRestoredValues;
class IListener;
class INonModifiableParam;
class IParam;
class IParamFunction;
class IParamValue;

/**
 * Ties several parameters together: a change of any source combines the
 * values of all sources (a mux function, optionally over their normalised
 * values), shapes the result with a response function and writes it into
 * every target. Sources' edit gestures are passed on to the targets. Which
 * source notifications propagate is the generation's (SLinkRules).
 *
 * A source is only read and watched, so read-only parameters (outputs, a
 * model's "alive") can drive targets; a parameter may be source and target.
 *
 * Enabled is its IBoolValue/IBoolValueSetter (off at construction), reverse
 * its IBoolState. Neither sources nor targets are owned; a parameter must
 * outlive its entries. No lock: the thread that notifies the sources.
 */
class CParamMultiLink : public CBoolValueBase, public CBoolStateBase, public IHoldableLink
{
public:
    /** Combines `count` values into one. */
    typedef float (*MuxFunction)(const float* values, int32_t count);

    static float MuxMax(const float* values, int32_t count);
    static float MuxMin(const float* values, int32_t count);
    static float MuxMean(const float* values, int32_t count);
    static float MuxNegMax(const float* values, int32_t count);
    static float MuxNegMin(const float* values, int32_t count);
    static float MuxNegMean(const float* values, int32_t count);
    /** "max", "min", "-max", "-min", "-mean"; "mean" for null, "mean" and any other text. */
    static MuxFunction FindMuxFunction(const char* keyword);
    /** The function of one of the six keywords; `otherwise` for null and any other text. */
    static MuxFunction FindMuxFunction(const char* keyword, MuxFunction otherwise);

    CParamMultiLink();
    CParamMultiLink(const CParamMultiLink&) = delete;
    CParamMultiLink& operator=(const CParamMultiLink&) = delete;
    ~CParamMultiLink() override;

    /** Null is ignored. When enabled and not triggering on modify, the targets follow at once. */
    void AddSource(INonModifiableParam* parameter);
    /** Null is ignored. When enabled and not triggering on modify, the targets follow at once. */
    void AddTarget(IParam* parameter);
    void RemoveAllSources();
    void RemoveAllTargets();

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool GetValue() const override { return m_enabled; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }

    /** Reverse: takes effect at the next propagation. */
    void SetState(bool reverse) override;
    bool GetState() const override { return m_reverse; }

    /** Null stands for the shared Identity; not owned. */
    void SetResponseFunction(IParamFunction* function);
    /** Null stops the link from writing. */
    void SetMuxFunction(MuxFunction function) { m_mux = function; }
    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    void SetRules(const SLinkRules& rules) { m_rules = rules; }
    const SLinkRules& GetRules() const { return m_rules; }
    /** A change while enabled and not triggering on modify brings the targets in line. */
    void SetNormalized(bool normalized);
    void SetTriggerMin(float value);
    void SetTriggerMax(float value);

    /**
     * While a restore ends (not null): the values it holds, which Propagate
     * leaves as they are. Not owned.
     */
    void SetRestoredValues(const CRestoredValues* restored) override { m_restored = restored; }

    /** While held, value changes of the sources reach no target (gestures still pass). */
    void SetHold(bool hold) override { m_hold = hold; }
    bool IsHeld() const override { return m_hold; }
    /** Clears the hold; an enabled link then brings its targets in line once. */
    void ReleaseHold() override;
    /** Leaves every source and target (the model is being cleared). */
    void Detach() override;

    /** Writes the combined value into the targets; `source` is the parameter that changed, or null. */
    void Propagate(INonModifiableParam* source);

    INotifier* GetValueNotifier() override { return &m_enabledListeners; }
    INotifier* GetStateNotifier() override { return &m_reverseListeners; }

private:
    class CSourceCallback;
    struct Source
    {
        INonModifiableParam* parameter;
        IListener* begin;
        IListener* end;
        IListener* value;
    };

    void Join(Source& source);
    void Leave(Source& source);
    bool PassesTrigger(const IParamValue* parameter) const;
    float Normalised(const IParamValue* parameter) const;
    float Aggregate();
    void OnBegin(INonModifiableParam* source);
    void OnEnd(INonModifiableParam* source);

    std::vector<Source> m_sources;
    std::vector<IParam*> m_targets;
    IParamFunction* m_function;
    bool m_reverse = false;
    bool m_enabled = false;
    bool m_hold = false;
    MuxFunction m_mux = &MuxMax;
    bool m_triggerOnModify = false;
    CListenerList m_reverseListeners;
    CListenerList m_enabledListeners;
    bool m_propagating = false;
    bool m_passingBegin = false;
    bool m_passingEnd = false;
    bool m_normalized = false;
    float m_triggerMin = 0.0f;
    float m_triggerMax = 0.0f;
    bool m_hasTriggerMin = false;
    bool m_hasTriggerMax = false;
    std::vector<float> m_values;
    const CRestoredValues* m_restored = nullptr;
    SLinkRules m_rules;
};
