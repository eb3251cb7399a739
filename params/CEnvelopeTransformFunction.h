#pragma once

#include "params/IParamFunction.h"

/**
 * A linear map inside [min, max], optionally mirrored, with a gain (amount,
 * 1 = unchanged) and an offset given as a fraction of max - min:
 *   y = min + amount (x - min) + offset (max - min), or with reverse
 *   y = min + amount (max - x) + offset (max - min).
 * The result is not limited to [min, max]. Every field is 0 (reverse off)
 * after default construction.
 */
class CEnvelopeTransformFunction : public virtual IParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{04B682F9-E95D-4c47-846E-E9E4EA5C3BF9}";

    CEnvelopeTransformFunction() = default;
    CEnvelopeTransformFunction(const CEnvelopeTransformFunction& other);
    CEnvelopeTransformFunction& operator=(const CEnvelopeTransformFunction&) = delete;

    float GetValue(float x) const override;
    IParamFunction* Clone() const override { return new CEnvelopeTransformFunction(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    /** "amount", "offset", "min", "max", "reverse"; true when all five were written. */
    bool Write(IOutputArchive& archive) const override;
    /** The five keys; a missing key leaves its field unchanged; true when all five were read. */
    bool Read(IInputArchive& archive) override;

    float GetAmount() const { return m_amount; }
    void SetAmount(float amount) { m_amount = amount; }
    float GetOffset() const { return m_offset; }
    void SetOffset(float offset) { m_offset = offset; }
    float GetMin() const { return m_min; }
    void SetMin(float min) { m_min = min; }
    float GetMax() const { return m_max; }
    void SetMax(float max) { m_max = max; }
    bool GetReverse() const { return m_reverse; }
    void SetReverse(bool reverse) { m_reverse = reverse; }

private:
    float m_amount = 0.0f;
    float m_offset = 0.0f;
    float m_min = 0.0f;
    float m_max = 0.0f;
    bool m_reverse = false;
};
