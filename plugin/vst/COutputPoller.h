#pragma once
#include "plugin/CCurveEntry.h"
#include "plugin/vst/COutputReporter.h"

#include <cstdint>

class AudioEffectX;
class CCurveEntryArray;
class CHostParamTable;
class CMIDIMappingSet;
class IDSPModule;

/**
 * Polls the product's output values (meters, detected levels) and curves
 * at a fixed rate counted in samples: a changed output reaches the table,
 * its binding (marked, for the next delivery) and the host, as automation
 * and as the MIDI controller its output mapping names; a curve that
 * something reads is published when the product flags it changed.
 *
 * Threads: AfterBlock on the audio thread, where it neither allocates nor
 * waits for a curve's readers; the other calls on the host's other threads
 * while no block runs.
 */
class COutputPoller : private COutputReporter::ISink
{
public:
    /**
     * Over `product`, the table, the curve entries, the MIDI mappings and the
     * effect the host hears through, none owned; all outlive the poller. It
     * polls every `period` samples (every block when 0).
     */
    COutputPoller(IDSPModule& product, CHostParamTable& params, CCurveEntryArray& curves,
                  CMIDIMappingSet& mappings, AudioEffectX& host, int32_t period);
    COutputPoller(const COutputPoller&) = delete;
    COutputPoller& operator=(const COutputPoller&) = delete;

    int32_t GetPeriod() const { return m_period; }
    /** Audio thread: counts a block of `count` samples, and polls when a period has passed. */
    void AfterBlock(int32_t count)
    {
        // Inline: most blocks only count.
        m_sampleCounter += count;
        if (m_sampleCounter >= m_period)
        {
            Poll(true, ECurvePublishMode::NeverWait);
        }
    }
    /**
     * At construction: the product's outputs reach the table and their
     * listeners at once, each taken as the value last reported to the host
     * (which is not told); the curves are refreshed.
     */
    void TakeInitialOutputs();
    /**
     * At a resume: polls at once, the host hearing of the outputs that
     * changed (unless bypassed), and the next poll comes a whole period later.
     */
    void PollAndRestart();
    /**
     * After the suspended product took new inputs: its outputs reach the
     * table and the listeners at once (the host is not told), and the curves
     * are refreshed.
     */
    void TakeOutputsNow();

private:
    void Poll(bool report, ECurvePublishMode mode);
    /** While something reads the curves: the product updates them and the changed ones are published. */
    void RefreshCurves(ECurvePublishMode mode);
    /** Audio thread: takes a changed output, marks it for the listeners and automates it for the host. */
    void OnOutputChanged(int32_t index, float value) override;
    void SendMidi(VstEvents* events) override;

    IDSPModule& m_product;
    CHostParamTable& m_params;
    CCurveEntryArray& m_curves;
    CMIDIMappingSet& m_mappings;
    AudioEffectX& m_host;
    /** The output values last reported to the host, and the MIDI block that carries the mapped ones. */
    COutputReporter m_reporter;
    const int32_t m_period;
    int32_t m_sampleCounter;
};
