#pragma once

#include "params/CParamFunctionList.h"
#include "params/IObservableParamFunction.h"

#include <cstdint>
#include <vector>

/**
 * A piecewise function: slot k is used from just above threshold k - 1 up to
 * and including threshold k; the last slot above every threshold. N slots
 * have N - 1 ascending thresholds. The thresholds are state but not part of
 * the document: reading restores the slots and keeps the thresholds.
 *
 * With no slots, or an empty selected slot, the function is the identity.
 * When a read leaves more thresholds than slots, only the thresholds below
 * the last slot are consulted.
 */
class CJoinedParamFunctions : public CParamFunctionList, public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{FEC6B81A-965B-4a54-81E8-17EE06F6E35E}";

    explicit CJoinedParamFunctions(int32_t count = 0, bool owned = false);

    /** n slots and n - 1 thresholds (new thresholds 0). Allocates: not on the audio thread. */
    void SetCount(int32_t count);
    int32_t GetThresholdCount() const { return static_cast<int32_t>(m_thresholds.size()); }
    float GetThreshold(int32_t index) const { return m_thresholds[index]; }
    void SetThreshold(int32_t index, float value) { m_thresholds[index] = value; }

    float GetValue(float x) const override;
    /** Clones the slots (the clone owns them) and copies the thresholds. */
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CJoinedParamFunctions(const CJoinedParamFunctions& other) = default;

    std::vector<float> m_thresholds;
};
