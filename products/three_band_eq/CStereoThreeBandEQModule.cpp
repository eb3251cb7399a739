/*
 * Runs two mono equalizers side by side as one stereo module. Process first offers the block to
 * the held path, which handles it completely or not at all. Otherwise the base class runs both
 * sides between BeginJointBlock and EndJointBlock, which lets their filters share a pass.
 */
#include "products/three_band_eq/CStereoThreeBandEQModule.h"

#include "core/CValueVector.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/IPreset.h"

#include <vector>

CStereoThreeBandEQModule::CStereoThreeBandEQModule() : TSplitStereoModule<CThreeBandEQModule>(0, -1)
{
    SetChannelViews(WholeListsLeft);
}

const IModuleInfo& CStereoThreeBandEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Ternvale", "1", "Torvane Audio", "Stereo 3 Bands Equalizer");
    return s_info;
}

const IPresetList& CStereoThreeBandEQModule::GetPresets() const
{
    static const CPresetList s_list = []
    {
        // The reference outlives the temporary module because the mono list is a function-local
        // static.
        const IPresetList& mono = CThreeBandEQModule().GetPresets();
        const int32_t count = mono.GetCount();
        constexpr int32_t kMono = CThreeBandEQModule::InputCount;
        std::vector<CPreset> presets;
        presets.reserve(count);
        for (int32_t p = 0; p < count; ++p)
        {
            const IPreset& preset = *mono.GetAt(p);
            CValueVector values(2 * kMono);
            for (int32_t i = 0; i < kMono; ++i)
            {
                values.SetValue(i, preset.GetValues().GetValue(i));
                // Each value is written twice, six places apart: the frequency goes to inputs 1
                // and 7.
                values.SetValue(kMono + i, preset.GetValues().GetValue(i));
            }
            presets.emplace_back(nullptr, values, preset.GetName(), "");
        }
        return CPresetList(count, presets.data());
    }();
    return s_list;
}

void CStereoThreeBandEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                       int32_t count, const IValueVectorList* sources)
{
    if (CThreeBandEQModule::ProcessHeldPair(m_left, m_right, inputs, outputs, count, sources))
    {
        return;
    }
    CThreeBandEQModule::BeginJointBlock(m_left, m_right, inputs, outputs, count);
    TSplitStereoModule<CThreeBandEQModule>::Process(inputs, outputs, count, sources);
    // Must follow every BeginJointBlock, as a deferred side has not filtered its output yet.
    CThreeBandEQModule::EndJointBlock(m_left, m_right);
}
