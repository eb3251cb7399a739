#pragma once

#include "core/CTextString.h"
#include "core/CValueVector.h"
#include "plugin/dsp/CDSPModule.h"

#include <cstdint>

/**
 * The remote control: N generic controls "C 1".."C N" (0..100 %) that
 * process no audio and mirror, unchanged, into N output parameters of the
 * same descriptions. The effect reports changed outputs as automation and,
 * where mapped, as MIDI controllers, so host automation becomes controller
 * data.
 *
 * N is 16, 32 or 64 (another count is taken as the next of these at or
 * above it, 64 at most): the descriptions are per-process tables of each.
 */
class CControlSurfaceModule : public CDSPModule
{
public:
    explicit CControlSurfaceModule(int32_t controlCount);
    CControlSurfaceModule(const CControlSurfaceModule& other);
    ~CControlSurfaceModule() override = default;

    IDSPModule* Clone() const override { return new CControlSurfaceModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPinsInfo& GetPins() const override;

    /** The first N values are kept for the next output update; extra values are ignored. */
    void SetParameters(const IConstValueArray& values) override;
    /** Takes the first source vector when there is one; every block marks the outputs for rewriting. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    /** After a processed block, the outputs become the last received values. */
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }

    int32_t GetControlCount() const { return m_controlCount; }

private:
    int32_t m_controlCount;
    CValueVector m_outputValues;
    CValueVector m_receivedValues;
    CTextString m_title;
    bool m_changed = false;
};
