/*
 * Builds a module's owned pin records from arrays or from another pin set, and deletes them again.
 * Each constructor first calls Build for the counts and pointer arrays, then fills every slot,
 * which the destructor relies on.
 */
#include "plugin/dsp/CPinsInfo.h"

CPinsInfo::CPinsInfo(int32_t inputCount, int32_t outputCount, const IInputPinInfo* const* inputs,
                     const IOutputPinInfo* const* outputs)
{
    Build(inputCount, outputCount);
    for (int32_t i = 0; i < m_inputCount; ++i)
    {
        // The default applies per slot as well: with three inputs and only the middle pointer
        // null, just that one becomes "In".
        m_inputs[i] = inputs != nullptr && inputs[i] != nullptr ? new CInputPinInfo(*inputs[i])
                                                                : new CInputPinInfo("In", 0);
    }
    for (int32_t i = 0; i < m_outputCount; ++i)
    {
        m_outputs[i] = outputs != nullptr && outputs[i] != nullptr ? new COutputPinInfo(*outputs[i])
                                                                   : new COutputPinInfo("Out");
    }
}

CPinsInfo::CPinsInfo(const IPinsInfo& source)
{
    Build(source.GetInputCount(), source.GetOutputCount());
    for (int32_t i = 0; i < m_inputCount; ++i)
    {
        // No defaults are used here, so the source must return a record for each index below its
        // count.
        m_inputs[i] = new CInputPinInfo(*source.GetInput(i));
    }
    for (int32_t i = 0; i < m_outputCount; ++i)
    {
        m_outputs[i] = new COutputPinInfo(*source.GetOutput(i));
    }
}

// The cast selects the interface constructor; without it this constructor would delegate to
// itself.
CPinsInfo::CPinsInfo(const CPinsInfo& other) : CPinsInfo(static_cast<const IPinsInfo&>(other)) {}

CPinsInfo::~CPinsInfo()
{
    for (int32_t i = 0; i < m_inputCount; ++i)
    {
        delete m_inputs[i];
    }
    for (int32_t i = 0; i < m_outputCount; ++i)
    {
        delete m_outputs[i];
    }
    delete[] m_inputs;
    delete[] m_outputs;
}

// Negative counts become zero. The new arrays hold indeterminate pointers until the calling
// constructor fills them.
void CPinsInfo::Build(int32_t inputCount, int32_t outputCount)
{
    m_inputCount = inputCount > 0 ? inputCount : 0;
    m_outputCount = outputCount > 0 ? outputCount : 0;
    m_inputs = m_inputCount > 0 ? new CInputPinInfo*[m_inputCount] : nullptr;
    m_outputs = m_outputCount > 0 ? new COutputPinInfo*[m_outputCount] : nullptr;
}
