#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "params/IBoolState.h"
#include "params/IValueScale.h"

/** The rules of the position/value mapping that differ between framework generations. */
struct SValueScaleRules
{
    enum class EZoom : int32_t
    {
        /** A zoom below 1 (or NaN) is stored as 1. */
        AtLeastOne,
        /** Any positive finite zoom is stored, below 1 too; 0, negative and non-finite ones are stored as 1.
         */
        AnyPositive,
    };
    /** Descriptions of type 3 (trigger). */
    enum class ETrigger : int32_t
    {
        /** Two positions, and values snapped to the minimum or the maximum, like booleans. */
        LikeBoolean,
        /** Continuous, and values taken to the nearest integer, like integers. */
        NearestInteger,
    };
    /** The normalised value of a description whose minimum equals its maximum. */
    enum class EEmptyRange : int32_t
    {
        Zero,
        /** The maximum itself. */
        Maximum,
    };

    EZoom zoom = EZoom::AtLeastOne;
    ETrigger trigger = ETrigger::LikeBoolean;
    EEmptyRange emptyRange = EEmptyRange::Zero;
};

/**
 * The position/value mapping over a parameter description (not owned). The
 * scale follows every change of its description: the cached range and the
 * positions count are recomputed on each notification. Whatever it is
 * given (a NaN value, position or offset, a log scale over a range through
 * 0), it gives no NaN position and no NaN or infinite value; only an
 * infinite value's position, unclamped, is infinite. Its IBoolState is the
 * reverse flag. GUI-free: widgets, bindings and the derived value objects
 * hold one. No lock; the owner's thread only.
 */
class CValueScale : public CValueScaleBase, public CBoolStateBase
{
public:
    explicit CValueScale(IParamInfo* info);
    CValueScale(const CValueScale&) = delete;
    CValueScale& operator=(const CValueScale&) = delete;
    ~CValueScale() override;

    /** Moves the subscription to `info` (may be null) and recomputes. */
    void SetSource(IParamInfo* info);
    /** Recomputes and notifies; the zoom and the positions count already stored stay as they are. */
    void SetRules(const SValueScaleRules& rules);
    const SValueScaleRules& GetRules() const { return m_rules; }

    IParamInfo* GetParamInfo() override { return m_info; }
    void SetResponseFunctions(IParamFunction* forward, IParamFunction* inverse) override;
    void SetResponseCurve(int32_t curve) override;
    void SetExponential(bool exponential) override;
    bool IsExponential() const { return m_exponential; }
    /**
     * Whether positions map to values by a logarithm: asked for, and the
     * range lies on one side of 0. A range that touches or crosses 0 maps
     * linearly, whatever was asked.
     */
    bool MapsLogarithmically() const;
    /** Stored by the rules' zoom rule (at least 1 at first). */
    void SetZoom(float zoom) override;
    float GetZoom() const override { return m_zoom; }
    void SetOffset(float offset) override;
    float GetOffset() const override { return m_offset; }
    void SetZoomPositions(bool zoomPositions) override;
    bool GetZoomPositions() const override { return m_zoomPositions; }
    void SetPositionsCount(int32_t count) override;
    /** The stored count (-1: continuous). */
    int32_t GetPositionsCount() const { return m_positionsCount; }
    int32_t GetScalePositionsCount() const override;
    float GetWindowPositionsCount() const override;
    void ResetPositionsCount() override;
    float GetDefaultPosition(bool clamp) override;
    float PositionFromValue(float value, bool clamp) override;
    float ValueFromPosition(float position) override;
    INotifier* GetZoomChangeNotifier() override { return &m_zoomListeners; }
    /** The change notifier of the mapping (IValueScale::GetChangeNotifier). */
    INotifier* GetScaleChangeNotifier() override { return &m_changeListeners; }
    /** The reverse notifier (IBoolState::GetChangeNotifier). */
    INotifier* GetStateNotifier() override { return &m_reverseListeners; }

    /** Reverse. */
    void SetState(bool reverse) override;
    bool GetState() const override { return m_reverse; }
    bool IsReversed() const { return m_reverse; }

    /** The natural positions count of a description: -1 real, max - min + 1 integer, 2 boolean and trigger.
     */
    static int32_t NaturalPositionsCount(const IParamInfo* info);
    /** The same by the scale's rules (a trigger may count as continuous). */
    int32_t NaturalPositionsCount() const;

protected:
    /** Stores a count limited to what the description allows; derived value objects keep this rule. */
    virtual void ApplyPositionsCount(int32_t count);
    /** Re-reads the description and notifies the change listeners. */
    void Update();

private:
    float Normalise(float value) const;

    SValueScaleRules m_rules;
    int32_t m_positionsCount = -1;
    bool m_reverse = false;
    bool m_exponential = false;
    IParamInfo* m_info = nullptr;
    CListenerList m_reverseListeners;
    CListenerList m_zoomListeners;
    CListenerList m_changeListeners;
    IParamFunction* m_forward;
    IParamFunction* m_inverse;
    float m_zoom = 1.0f;
    float m_offset = 0.0f;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_rangeReciprocal = 0.0f;
    float m_logBaseReciprocal = 0.0f;
    float m_base = 1.0f;
    /** The range lies on one side of 0, so a logarithm can map it. */
    bool m_logarithmic = false;
    float m_zoomOffset = 0.0f;
    float m_inverseZoom = 1.0f;
    TMemberCallback<CValueScale> m_updateCallback{this, &CValueScale::Update};
    bool m_zoomPositions = true;
};
