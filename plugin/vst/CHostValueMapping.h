#pragma once
#include <cstdint>

class IParamInfoList;
struct SGenerationProfile;

/**
 * What the host sees of the effect's parameters: their names, unit labels
 * and display texts, and the conversion between each parameter's own units
 * and the host's 0..1. Host parameter 0 is "Bypass", then the inputs, then
 * the outputs; the generation's profile decides the texts. Reads only
 * constant descriptions: any thread.
 */
class CHostValueMapping
{
public:
    /** `inputs` starts with Bypass; both lists and the profile outlive the mapping. */
    CHostValueMapping(const SGenerationProfile& profile, const IParamInfoList& inputs,
                      const IParamInfoList& outputs);

    /** Bypass and the inputs. */
    int32_t GetInputCount() const;
    int32_t GetOutputCount() const;

    /**
     * `value` in the units of host parameter `index` (an input or an output)
     * as 0..1; a parameter whose range is empty is 0.
     */
    float ToHost(int32_t index, float value) const;
    /** The host's 0..1 back into the parameter's units. */
    float FromHost(int32_t index, float normalized) const;

    void GetName(int32_t index, char* text) const;
    void GetLabel(int32_t index, char* text) const;
    /** The display text of `value`, in the parameter's units; `bypassed` for parameter 0. */
    void GetDisplay(int32_t index, float value, bool bypassed, char* text) const;

    /** Longest text handed to the host's parameter and program name buffers. */
    static constexpr int32_t kMaxHostText = 23;
    /** Copies at most kMaxHostText characters and the terminator; null copies "". */
    static void CopyHostText(char* target, const char* text);

private:
    const SGenerationProfile& m_profile;
    const IParamInfoList& m_inputs;
    const IParamInfoList& m_outputs;
};
