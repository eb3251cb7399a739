#pragma once

#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/COutputPinInfo.h"
#include "plugin/dsp/IPinsInfo.h"

/**
 * The pins of a module: owned copies of the given records, or default ones
 * (inputs "In" with flag 0, outputs "Out") where no array is given.
 */
class CPinsInfo : public IPinsInfo
{
public:
    CPinsInfo(int32_t inputCount, int32_t outputCount, const IInputPinInfo* const* inputs = nullptr,
              const IOutputPinInfo* const* outputs = nullptr);
    explicit CPinsInfo(const IPinsInfo& source);
    CPinsInfo(const CPinsInfo& other);
    CPinsInfo& operator=(const CPinsInfo&) = delete;
    ~CPinsInfo() override;

    int32_t GetInputCount() const override { return m_inputCount; }
    int32_t GetOutputCount() const override { return m_outputCount; }
    const IInputPinInfo* GetInput(int32_t index) const override { return m_inputs[index]; }
    const IOutputPinInfo* GetOutput(int32_t index) const override { return m_outputs[index]; }

private:
    void Build(int32_t inputCount, int32_t outputCount);

    int32_t m_inputCount = 0;
    int32_t m_outputCount = 0;
    CInputPinInfo** m_inputs = nullptr;
    COutputPinInfo** m_outputs = nullptr;
};
