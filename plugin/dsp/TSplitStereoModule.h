#pragma once

#include "core/CFloatArray.h"
#include "core/CValueVectorSet.h"
#include "core/IValueVectorList.h"
#include "plugin/dsp/CStereoParamInfoVector.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "plugin/dsp/detail/CStereoSplitRange.h"
#include "plugin/dsp/detail/CStereoSplitView.h"

#include <cstdint>

/**
 * A stereo pair whose sides have their own copies of the mono parameters
 * first..last (last = -1: up to the last one), named with " (L)" and " (R)";
 * the parameters outside the range are shared. The input values are the split
 * list's: shared ones, left copies, right copies, shared ones after the range.
 */
template <class M> class TSplitStereoModule : public TStereoPairModule<M>
{
    using Pair = TStereoPairModule<M>;

public:
    explicit TSplitStereoModule(int32_t first, int32_t last = -1) : m_first(first), m_last(last)
    {
        BuildInputs();
    }
    TSplitStereoModule(const TSplitStereoModule& other)
        : Pair(other), m_inputs(other.m_inputs), m_first(other.m_first), m_last(other.m_last)
    {
    }
    ~TSplitStereoModule() override = default;

    IDSPModule* Clone() const override { return new TSplitStereoModule(*this); }

    /**
     * Both modules, then the work vectors are sized to the mono input count.
     * The split list stays as the constructor built it (the mono lists never
     * change): hosts read parameter texts on other threads while they resume.
     */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override
    {
        Pair::Initialize(sampleRate, setupValues, applyInputDefaults);
        m_work.ResizeAll(GetRange().GetMonoCount());
    }
    /** Both sides, and the split sources at their largest: three vectors of the mono input count. */
    void SetMaxBlockSize(int32_t count) override
    {
        Pair::SetMaxBlockSize(count);
        const int32_t vectorCount = m_work.GetCount();
        m_work.Resize(3);
        m_work.ResizeAll(GetRange().GetMonoCount());
        m_work.Resize(vectorCount);
    }
    IParamInfoList& GetInputParameters() override { return m_inputs; }
    const IParamInfoList& GetInputParameters() const override { return m_inputs; }
    /** The left module gets the left split of `values`, the right module the right split. */
    void SetParameters(const IConstValueArray& values) override
    {
        const CStereoSplitRange range = GetRange();
        this->m_left.SetParameters(CStereoSplitView(values, range, CStereoSplitView::Left));
        this->m_right.SetParameters(CStereoSplitView(values, range, CStereoSplitView::Right));
    }
    /** Each side with its own split of the sources. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        Pair::ProcessSide(this->m_left, 0, inputs, outputs, count, Split(sources, CStereoSplitView::Left));
        Pair::ProcessSide(this->m_right, 1, inputs, outputs, count, Split(sources, CStereoSplitView::Right));
    }
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override
    {
        const bool left =
            Pair::ProcessSilenceSide(this->m_left, 0, outputs, count, Split(sources, CStereoSplitView::Left));
        const bool right = Pair::ProcessSilenceSide(this->m_right, 1, outputs, count,
                                                    Split(sources, CStereoSplitView::Right));
        return left || right;
    }
    /** Each side adds into its channel with its own split of the sources. Audio thread. */
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override
    {
        Pair::ProcessSide(this->m_left, 0, inputs, outputs, count, Split(sources, CStereoSplitView::Left),
                          Pair::Accumulating);
        Pair::ProcessSide(this->m_right, 1, inputs, outputs, count, Split(sources, CStereoSplitView::Right),
                          Pair::Accumulating);
    }
    bool ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                    const IValueVectorList* sources) override
    {
        const bool left = Pair::ProcessSilenceSide(
            this->m_left, 0, outputs, count, Split(sources, CStereoSplitView::Left), Pair::Accumulating);
        const bool right = Pair::ProcessSilenceSide(
            this->m_right, 1, outputs, count, Split(sources, CStereoSplitView::Right), Pair::Accumulating);
        return left || right;
    }

    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }

private:
    CStereoSplitRange GetRange() const
    {
        return CStereoSplitRange(this->m_left.GetInputParameters().GetCount(), m_first, m_last);
    }
    void BuildInputs() { m_inputs.Build(this->m_left.GetInputParameters(), m_first, m_last); }

    /**
     * The work set filled with one side's split of every source vector, trailing
     * all-zero vectors dropped; null without sources. Allocates only while the
     * set grows to its largest size.
     */
    const IValueVectorList* Split(const IValueVectorList* sources, CStereoSplitView::ESide side)
    {
        if (sources == nullptr)
        {
            return nullptr;
        }
        const int32_t vectorCount = sources->GetCount();
        m_work.Resize(vectorCount);
        if (vectorCount == 0)
        {
            // Held settings, block after block: nothing to split.
            return &m_work;
        }
        const CStereoSplitRange range = GetRange();
        const int32_t monoCount = range.GetMonoCount();
        for (int32_t k = 0; k < vectorCount; ++k)
        {
            CFloatArray& vector = m_work.GetVector(k);
            vector.Resize(monoCount);
            const IConstValueArray* source = sources->GetAt(k);
            if (source == nullptr)
            {
                for (int32_t i = 0; i < monoCount; ++i)
                {
                    vector[i] = 0.0f;
                }
                continue;
            }
            const CStereoSplitView view(*source, range, side);
            for (int32_t i = 0; i < monoCount; ++i)
            {
                vector[i] = view.GetValue(i);
            }
        }
        m_work.TrimZeroVectors();
        return &m_work;
    }

    CStereoParamInfoVector m_inputs;
    int32_t m_first;
    int32_t m_last;
    CValueVectorSet m_work;
};
