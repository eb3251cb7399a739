/*
 * Applies a gain in dB to audio blocks and keeps a record of each path the caller takes through
 * it. The gain comes from SetParameters or from a block's sources; Process carries it on to the
 * next block, and ProcessHeld uses it as it stands. UpdateOutputs and UpdateCurves publish the
 * present level and gain, so a getter shows new values only after its update call. The parameter
 * and curve descriptions are built once, shared by the instances, and assigned to each in the
 * constructor.
 */
#pragma once
// A small stereo product for the effect's tests: "Gain" (dB) scales both
// channels along the block's parameter ramp, "Mode" is a switch, "Fixed" has
// an empty range; one output "Level" that the test sets (or that follows the
// input's peak), and one curve. It records what the effect handed it.

#include "core/CValueVector.h"
#include "core/IValueVectorList.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CCurveInfoVector.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

class CTestProduct : public CDSPModule
{
public:
    CTestProduct(int32_t inputPins = 2, int32_t outputPins = 2, int32_t extraPresets = 0)
        : m_pins(inputPins, outputPins), m_presets(MakePresets(extraPresets))
    {
        m_inputParameters.Assign(InputList());
        m_outputParameters.Assign(OutputList());
        m_outputCurves.Assign(CurveList());
        // The list is handed the address of a member. m_curve is declared before m_curveFunctions,
        // so it is destroyed after it and the pointer does not outlive its target.
        m_curveFunctions.SetAt(0, &m_curve);
    }

    IDSPModule* Clone() const override
    {
        // The clone shares only the pin counts. Its gain, switches and counters start at their
        // defaults, and it has the three standard presets without extra ones.
        return new CTestProduct(m_pins.GetInputCount(), m_pins.GetOutputCount());
    }
    const IModuleInfo& GetDescription() const override
    {
        static const CModuleInfo info("Test Product With A Long Title", "1.0", "Torvane Audio", "");
        return info;
    }
    const IPinsInfo& GetPins() const override { return m_pins; }
    const IPresetList& GetPresets() const override { return *m_presets; }

    void SetParameters(const IConstValueArray& values) override
    {
        // Value 0 is Gain, following the order in InputList. Mode and Fixed are accepted but do
        // not affect the sound.
        m_gainDb = values.GetValue(0);
        ++setParameterCalls;
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        // Row 0 holds the gain at the block's first sample and row 1 the change per sample. With
        // no rows the gain kept from earlier calls applies, and with one row it stays constant
        // over the block.
        const int32_t rows = sources ? sources->GetCount() : 0;
        lastRows = rows;
        float gain = m_gainDb;
        float step = 0.0f;
        if (rows >= 1)
            gain = sources->GetAt(0)->GetValue(0);
        if (rows >= 2)
            step = sources->GetAt(1)->GetValue(0);
        firstGainDb = gain;
        for (int32_t i = 0; i < count; ++i)
        {
            // Multiplying by 0.05 divides by 20, the amplitude form of dB: 20 dB gives a factor of
            // 10, and 6 dB about 1.995.
            const float factor = std::pow(10.0f, gain * 0.05f);
            // Only channels present on both sides are written; surplus outputs keep what they
            // held.
            for (int32_t c = 0; c < outputs.GetCount() && c < inputs.GetCount(); ++c)
                outputs.GetChannel(c).GetData()[i] = factor * inputs.GetChannel(c).GetData()[i];
            gain += step;
        }
        // The loop has already stepped past the last sample. Starting at 0 dB with a step of 0.5
        // over 4 samples, the gains used are 0, 0.5, 1 and 1.5; lastGainDb becomes 1.5 and
        // m_gainDb becomes 2, where the next block without sources goes on.
        lastGainDb = gain - step;
        m_gainDb = gain;
        if (levelFollowsInput)
        {
            float peak = 0.0f;
            for (int32_t c = 0; c < inputs.GetCount(); ++c)
                for (int32_t i = 0; i < count; ++i)
                    peak = std::max(peak, std::fabs(inputs.GetChannel(c).GetData()[i]));
            // A peak of 0.001 is exactly -60 dB, so the test both sets the floor and keeps zero
            // away from log10. A peak of 0.5 gives about -6.02 dB.
            level = peak > 0.001f ? 20.0f * std::log10(peak) : -60.0f;
        }
        ++processCalls;
    }
    /** With `heldForm`: Process's samples for a block without sources, on plain channels. */
    bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                     int32_t outputCount, int32_t count) override
    {
        // Refusing comes before any record is changed, so a refused call leaves no trace in the
        // counters.
        if (!heldForm)
            return false;
        lastRows = 0;
        // The gain cannot move within a held block, so one factor serves all samples. firstGainDb
        // and lastGainDb keep the values from the last Process call.
        const float factor = std::pow(10.0f, m_gainDb * 0.05f);
        for (int32_t c = 0; c < outputCount && c < inputCount; ++c)
            for (int32_t i = 0; i < count; ++i)
                outputs[c][i] = factor * inputs[c][i];
        ResetSilenceCounter();
        // Held blocks have their own counter and leave processCalls alone, so a test can tell
        // which path was taken.
        ++heldCalls;
        return true;
    }
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override
    {
        // Only the count is added here; handling the silent block is left to the base class.
        ++silenceCalls;
        return CDSPModule::ProcessSilence(outputs, count, sources);
    }
    void UpdateOutputs() override { m_outputs.SetValue(0, level); }
    const IConstValueArray& GetOutputValues() const override { return m_outputs; }
    void UpdateCurves() override
    {
        // Counts every call, also those that find the gain unchanged.
        ++curveUpdates;
        // The flag is raised only when the gain differs from what the curve holds, so repeated
        // calls at a steady gain do not raise it again.
        if (m_curve.GetValue(0.0f) != m_gainDb)
        {
            m_curve.SetValue(m_gainDb);
            m_flags.GetFlag(0).Set();
        }
    }
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_flags; }

    float level = -60.0f;
    /** Process sets `level` to the block's input peak in dB (at least -60), as a meter would. */
    bool levelFollowsInput = false;
    // -1 until a block has been processed, which differs from 0, a block that came without
    // sources.
    int32_t lastRows = -1;
    float firstGainDb = 0.0f;
    float lastGainDb = 0.0f;
    int processCalls = 0;
    /** ProcessHeld takes the blocks it can (the effect's usual block); false: the effect calls Process. */
    bool heldForm = false;
    int heldCalls = 0;
    int silenceCalls = 0;
    int setParameterCalls = 0;
    int curveUpdates = 0;

private:
    static const IParamInfoList& InputList()
    {
        static CParamInfoVector list = []
        {
            // The order here fixes the value indices used by SetParameters, Process and the
            // presets: 0 Gain, 1 Mode, 2 Fixed. The items are static, so pointers to them stay
            // valid after the view is gone.
            static const CParamInfo items[] = {CParamInfo("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB"),
                                               CParamInfo("Mode", ParamTypeBoolean, 0.0f, 1.0f, 0.0f),
                                               CParamInfo("Fixed", ParamTypeReal, 5.0f, 5.0f, 5.0f)};
            CParamInfoPtrListView view(items, 3);
            CParamInfoVector v;
            v.Assign(view);
            return v;
        }();
        return list;
    }
    static const IParamInfoList& OutputList()
    {
        static CParamInfoVector list = []
        {
            static const CParamInfo items[] = {
                CParamInfo("Level", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB")};
            CParamInfoPtrListView view(items, 1);
            CParamInfoVector v;
            v.Assign(view);
            return v;
        }();
        return list;
    }
    static const ICurveInfoList& CurveList()
    {
        static CCurveInfoVector list = []
        {
            // The axis descriptions are static like the curve built from them, so a reference to
            // them cannot dangle while the curve is in use.
            static const CParamInfo x("Frequency", ParamTypeReal, 20.0f, 20000.0f, 20.0f, "Hz");
            static const CParamInfo y("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB");
            static const CCurveInfo curve("Response", "", x, y);
            CCurveInfoVector v;
            v.Assign(CCurveInfoListView(&curve));
            return v;
        }();
        return list;
    }
    /** "Flat" (the defaults), "Loud" (+6 dB), a tagged preset, then `extra` more untagged ones. */
    static CPresetList* MakePresets(int32_t extra)
    {
        // Only the address of this variable is used, as a non-null tag that tells the preset apart
        // from the untagged ones.
        static int tag = 0;
        std::vector<CPreset> presets;
        const float flat[] = {0.0f, 0.0f, 5.0f};
        const float loud[] = {6.0f, 1.0f, 5.0f};
        presets.emplace_back(nullptr, CValueVector(3, flat), "Flat", "");
        presets.emplace_back(nullptr, CValueVector(3, loud), "Loud", "");
        presets.emplace_back(&tag, CValueVector(3, loud), "Hidden", "");
        for (int32_t i = 0; i < extra; ++i)
            presets.emplace_back(nullptr, CValueVector(3, flat), "Extra", "");
        // The caller owns the list, here through m_presets. The local vector dies on return, so
        // the list must hold its own copies. With `extra` at 2 it has 5 presets.
        return new CPresetList(static_cast<int32_t>(presets.size()), presets.data());
    }

    // A read-only list of one item that it does not own. The index is ignored, and the non-const
    // getter returns null because the item is const.
    class CCurveInfoListView : public ICurveInfoList
    {
    public:
        explicit CCurveInfoListView(const CCurveInfo* item) : m_item(item) {}
        int32_t GetCount() const override { return 1; }
        ICurveInfo* GetAt(int32_t) override { return nullptr; }
        const ICurveInfo* GetAt(int32_t) const override { return m_item; }

    private:
        const CCurveInfo* m_item;
    };

    /** A list over a static array, for filling the vectors above. */
    class CParamInfoPtrListView : public IParamInfoList
    {
    public:
        CParamInfoPtrListView(const CParamInfo* items, int32_t count) : m_items(items), m_count(count) {}
        int32_t GetCount() const override { return m_count; }
        IParamInfo* GetAt(int32_t) override { return nullptr; }
        // The index is not checked: it must be at least 0 and below m_count.
        const IParamInfo* GetAt(int32_t index) const override { return &m_items[index]; }

    private:
        const CParamInfo* m_items;
        int32_t m_count;
    };

    CPinsInfo m_pins;
    std::unique_ptr<CPresetList> m_presets;
    // The gain in dB for the next block without sources; SetParameters and Process write it,
    // ProcessHeld and UpdateCurves read it.
    float m_gainDb = 0.0f;
    CValueVector m_outputs{1};
    CConstantParamFunction m_curve{0.0f};
    CCurveFunctionList m_curveFunctions{1};
    CChangeFlagVector m_flags{1};
};
