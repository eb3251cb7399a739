#pragma once

#include <cstdint>

class CAudioChannelSet;
class IAudioChannelList;
class IDSPModule;
class IValueVectorList;

/**
 * Switches one module in and out of a signal path without clicks: per block
 * the module's output, the dry input, or a linear blend of the two reaches
 * the output. A switched-out module still receives every block's parameter
 * sources and runs on silence until its tail has passed, so switching it back
 * in starts from a clean state with current parameters.
 *
 * The owner provides the work buffer (where the module's output goes when it
 * must not go straight to the output) and keeps it alive. Everything runs on
 * the audio thread; once the work buffer has grown to the largest block,
 * nothing allocates, locks or logs.
 */
class CCrossfader
{
public:
    explicit CCrossfader(CAudioChannelSet* workBuffer = nullptr) : m_workBuffer(workBuffer) {}

    /** One non-silent block. Inputs and outputs may be the same list. */
    void Process(IDSPModule& module, const IAudioChannelList& inputs, IAudioChannelList& outputs,
                 int32_t count, const IValueVectorList* sources);
    /** One block whose input is silent; returns the module's ProcessSilence result. */
    bool ProcessSilence(IDSPModule& module, IAudioChannelList& outputs, int32_t count,
                        const IValueVectorList* sources);

    /**
     * (Re)start at a settled state: weight 1 when enabled, else 0; the step of
     * a blend lasting `rampSeconds` (0 without a sample rate), negative while
     * not enabled; no blend running.
     */
    void Restart(double sampleRate, double rampSeconds);
    /**
     * Wants the module in (true) or out (false). A change starts a blend from
     * the current weight, so a switch during a blend reverses it without a jump.
     */
    void Switch(bool enabled);

    void SetWorkBuffer(CAudioChannelSet* workBuffer) { m_workBuffer = workBuffer; }
    bool IsEnabled() const { return m_enabled; }
    bool IsInTransition() const { return m_transition; }
    float GetWeight() const { return m_weight; }
    float GetStep() const { return m_step; }
    double GetSampleRate() const { return m_sampleRate; }

private:
    /** The work buffer as the module's output count of channels of `count` samples. */
    CAudioChannelSet& SizeWorkBuffer(const IDSPModule& module, int32_t count);

    CAudioChannelSet* m_workBuffer;
    double m_sampleRate = 0.0;
    bool m_transition = false;
    float m_weight = 0.0f;
    float m_step = 0.0f;
    bool m_enabled = true;
};
