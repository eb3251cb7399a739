#pragma once
#include "core/CValueVector.h"
#include "plugin/IHostParamPort.h"
#include "plugin/dsp/CJoinedParamInfoList.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/vst/CHostParamBinding.h"
#include "plugin/vst/CHostValueMapping.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AudioEffectX;
class IParamInfoList;
struct SGenerationProfile;

/**
 * The host parameters of one effect: host parameter 0 is "Bypass", 1..nIn-1
 * the product's inputs, then its outputs. Each input and output is held
 * twice, as the host's 0..1 value and in its description's units (the
 * module's for an output), and each has a binding that the plug-in side
 * reads and drives through the port this table implements.
 *
 * Threads: any thread sets and reads values, the audio thread included (a
 * host automates from it, and MIDI input and output polling run there);
 * every value is an atomic of its own, so a reader sees each one before or
 * after a change, never a mixture. A change is only marked for the
 * bindings' listeners, never delivered here. The port's edits and
 * announcements call the host and are not for the audio thread.
 */
class CHostParamTable : public IHostParamPort
{
public:
    /** What the table asks of its effect. */
    class IOwner
    {
    public:
        /** An input changed (any thread): a suspended effect hands the inputs to its product now. */
        virtual void ApplyInputsIfSuspended() = 0;

    protected:
        ~IOwner() = default;
    };

    /**
     * Over the product's input and output descriptions (they, the profile,
     * `effect` and `owner` outlive the table). Every value starts as the
     * host's 0 reads: an output that was never polled reads its minimum.
     */
    CHostParamTable(AudioEffectX& effect, IOwner& owner, const SGenerationProfile& profile,
                    IParamInfoList& productInputs, IParamInfoList& productOutputs);
    CHostParamTable(const CHostParamTable&) = delete;
    CHostParamTable& operator=(const CHostParamTable&) = delete;

    /** The product's inputs (host parameters 1..nIn-1). */
    int32_t GetInputCount() const { return m_inputCount; }
    int32_t GetOutputCount() const { return m_outputCount; }
    /** The host parameter of product output j. */
    int32_t GetOutputIndex(int32_t j) const { return m_hostInputCount + j; }
    /** "Bypass" followed by the product's inputs. */
    IParamInfoList& GetHostInputList() { return m_hostInputList; }
    IParamInfoList& GetOutputList() { return m_outputList; }
    /** Names, unit labels, display texts and the 0..1 conversion of every host parameter. */
    const CHostValueMapping& GetMapping() const { return m_hostValues; }
    CHostParamBindings& GetInputBindings() { return m_inputBindings; }
    CHostParamBindings& GetOutputBindings() { return m_outputBindings; }

    // The host's reads and writes, in 0..1.
    /**
     * A value from the host: clamped into 0..1, a NaN keeps the current
     * value; an input with an empty range takes 0. Marks the binding and,
     * for an input, asks the owner to hand the inputs over. Indexes that
     * name no parameter change nothing.
     */
    void SetHostValue(int32_t index, float value);
    /** SetHostValue, then tells the host the value taken, as automation. */
    void AutomateHostValue(int32_t index, float value);
    /** The host's value of parameter `index`, in 0..1; 0 for an index that names none. */
    float GetHostValue(int32_t index) const;

    // The plug-in side (IHostParamPort).
    float GetUnitValue(int32_t index) const override;
    void SetUnitValue(int32_t index, float value) override;
    void AutomateUnitValue(int32_t index, float value) override;
    void BeginEdit(int32_t index) override;
    void EndEdit(int32_t index) override;
    void Announce(int32_t index) override;

    bool IsBypassed() const { return m_bypass.load(std::memory_order_relaxed); }
    /** Sets Bypass without marking its binding (a state read or a reset notifies itself). */
    void SetBypass(bool bypassed) { m_bypass.store(bypassed, std::memory_order_relaxed); }

    // Product input k (host parameter k + 1) in its description's units.
    float GetCurrentInput(int32_t k) const { return m_currentInputs[k].load(std::memory_order_relaxed); }
    /** Sets input k and its host value with it, without marking the binding. */
    void SetCurrentInput(int32_t k, float value);
    /** Takes every input's host value anew from its value in units. */
    void NormalizeInputs();
    /** The inputs in units, in product order, into `values` (sized for them). */
    void CopyInputsTo(CValueVector& values) const;
    /**
     * Counts the stores into the inputs, each counted after its store: a
     * reader that read this count before the inputs reads them again when
     * the count moved (acquire).
     */
    uint32_t GetInputWrites() const { return m_inputWrites.load(std::memory_order_acquire); }

    /** Output j as the module reported it; its host value follows, limited to 0..1. */
    void SetCurrentOutput(int32_t j, float value);

private:
    void NormalizeInput(int32_t k);
    void DenormalizeInput(int32_t k);
    void NormalizeOutput(int32_t j);
    void DenormalizeOutput(int32_t j);

    AudioEffectX& m_effect;
    IOwner& m_owner;
    const int32_t m_inputCount;
    const int32_t m_outputCount;
    /** Bypass and the product's inputs: the host index of output 0. */
    const int32_t m_hostInputCount;
    std::unique_ptr<std::atomic<float>[]> m_hostInputs;
    std::unique_ptr<std::atomic<float>[]> m_currentInputs;
    /** Counts the stores into m_currentInputs, each counted after its store. */
    std::atomic<uint32_t> m_inputWrites{0};
    std::unique_ptr<std::atomic<float>[]> m_hostOutputs;
    std::unique_ptr<std::atomic<float>[]> m_currentOutputs;
    std::atomic<bool> m_bypass{false};
    CParamInfoPtrList m_bypassList;
    CJoinedParamInfoList m_hostInputList;
    IParamInfoList& m_outputList;
    CHostValueMapping m_hostValues;
    CHostParamBindings m_inputBindings;
    CHostParamBindings m_outputBindings;
};
