#pragma once

#include "core/CListenerList.h"
#include "params/IObservableParamFunction.h"

namespace CoreDSP
{
/**
 * The static gain curve of the dynamics processors, in dB: a downward section
 * (below its threshold the level falls with slope downRatio) and then an
 * upward section on its result (above its threshold the level rises with
 * slope upRatio). Each knee is the half width of a quadratic blend that meets
 * both straight pieces with equal value and slope; a knee of 0 has no blend.
 *
 * The six settings are plain fields that the owning module writes on the
 * audio thread, where it also evaluates and clones the curve.
 */
class CdBCompFunction : public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{786E41D7-56B5-436c-B1C9-50074C7ECB42}";

    CdBCompFunction() = default;
    CdBCompFunction(const CdBCompFunction& other);
    CdBCompFunction& operator=(const CdBCompFunction&) = delete;

    /** Inline: the dynamics modules evaluate it once per channel and sample. */
    float GetValue(float x) const override
    {
        // The knee comparisons are strict on the blend, so a knee of 0 never reaches a division.
        float y;
        if (x >= downThres + downKnee)
        {
            y = x;
        }
        else if (x > downThres - downKnee)
        {
            const float d = x - downThres - downKnee;
            y = x + (1.0f - downRatio) * d * d / (4.0f * downKnee);
        }
        else
        {
            y = downThres + (x - downThres) * downRatio;
        }

        if (y <= upThres - upKnee)
        {
            return y;
        }
        if (y < upThres + upKnee)
        {
            const float d = y - upThres + upKnee;
            return y + (upRatio - 1.0f) * d * d / (4.0f * upKnee);
        }
        return upThres + (y - upThres) * upRatio;
    }
    IParamFunction* Clone() const override { return new CdBCompFunction(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    /** "upRatio", "upThres", "upKnee", "downRatio", "downThres", "downKnee". */
    bool Write(IOutputArchive& archive) const override;
    /** Every key is tried; those found are taken; true only when all six were found. */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    float upRatio = 1.0f;
    float upThres = 0.0f;
    float upKnee = 0.0f;
    float downRatio = 1.0f;
    float downThres = -60.0f;
    float downKnee = 0.0f;

private:
    CListenerList m_listeners;
};
} // namespace CoreDSP
