/*
 * Passes control values from input to output in two stages. SetParameters, called directly or by
 * Process with the first source vector, stores them in m_receivedValues. Process then raises
 * m_changed, and UpdateOutputs copies the values to m_outputValues and lowers the flag. Values set
 * without a following Process therefore do not reach the outputs yet.
 */
#include "products/older/CControlSurfaceModule.h"

#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// For example 0 and 16 give 16, 17 gives 32, and 33 or 500 gives 64.
int32_t SupportedCount(int32_t count)
{
    if (count <= 16)
    {
        return 16;
    }
    return count <= 32 ? 32 : 64;
}

/** The descriptions and the module description of one control count, built once per process. */
struct SControlSurfaceTables
{
    // The vector from MakeParameters lives only until this initializer ends, so its data() pointer
    // is good for the list's constructor call alone.
    explicit SControlSurfaceTables(int32_t count)
        : parameters(count, MakeParameters(count).data()),
          description(MakeTitle(count).c_str(), "2", "Torvane Audio", "Control Surface")
    {
    }

    static std::vector<CParamInfo> MakeParameters(int32_t count)
    {
        std::vector<CParamInfo> parameters;
        parameters.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            char name[32];
            char comment[32];
            // Numbering starts at 1, so index 0 becomes "C 1". The longest comment, "Control 64",
            // fits the buffer easily.
            std::snprintf(name, sizeof name, "C %d", i + 1);
            std::snprintf(comment, sizeof comment, "Control %d", i + 1);
            parameters.emplace_back(name, ParamTypeReal, 0.0f, 100.0f, 0.0f, "%", comment);
        }
        return parameters;
    }

    static std::string MakeTitle(int32_t count)
    {
        char title[48];
        std::snprintf(title, sizeof title, "Control Surface %d", count);
        return title;
    }

    CParamInfoPtrList parameters;
    CModuleInfo description;
};

const SControlSurfaceTables& Tables(int32_t count)
{
    // The first call builds all three tables, whichever count it asks for. They then last until
    // the process ends, so references into them stay valid for the modules.
    static const SControlSurfaceTables s_16(16);
    static const SControlSurfaceTables s_32(32);
    static const SControlSurfaceTables s_64(64);
    return count <= 16 ? s_16 : (count <= 32 ? s_32 : s_64);
}
} // namespace

// m_controlCount is declared before the two vectors and so is initialized first; they are sized
// with the rounded count, not the argument.
CControlSurfaceModule::CControlSurfaceModule(int32_t controlCount)
    : m_controlCount(SupportedCount(controlCount)), m_outputValues(m_controlCount),
      m_receivedValues(m_controlCount)
{
    const SControlSurfaceTables& tables = Tables(m_controlCount);
    m_inputParameters.Assign(tables.parameters);
    m_outputParameters.Assign(tables.parameters);
    m_title.Assign(tables.description.GetTitle());
}

// Copying m_changed lets a clone taken between Process and UpdateOutputs still deliver its pending
// values.
CControlSurfaceModule::CControlSurfaceModule(const CControlSurfaceModule& other)
    : CDSPModule(other), m_controlCount(other.m_controlCount), m_outputValues(other.m_outputValues),
      m_receivedValues(other.m_receivedValues), m_title(other.m_title), m_changed(other.m_changed)
{
}

const IModuleInfo& CControlSurfaceModule::GetDescription() const
{
    return Tables(m_controlCount).description;
}

const IPinsInfo& CControlSurfaceModule::GetPins() const
{
    static const CPinsInfo s_none(0, 0);
    return s_none;
}

void CControlSurfaceModule::SetParameters(const IConstValueArray& values)
{
    // A shorter vector updates just the leading controls; the rest keep their last received
    // values.
    const int32_t count = std::min(values.GetCount(), m_controlCount);
    for (int32_t i = 0; i < count; ++i)
    {
        m_receivedValues.SetValue(i, values.GetValue(i));
    }
}

void CControlSurfaceModule::Process(const IAudioChannelList&, IAudioChannelList&, int32_t,
                                    const IValueVectorList* sources)
{
    if (sources != nullptr && sources->GetCount() > 0)
    {
        if (const IConstValueArray* first = sources->GetAt(0))
        {
            SetParameters(*first);
        }
    }
    // Set even without a source, so that values from an earlier direct SetParameters call also
    // reach the outputs.
    m_changed = true;
}

void CControlSurfaceModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                                int32_t count, const IValueVectorList* sources)
{
    // There is no audio to add to the outputs, so accumulating and replacing are the same.
    Process(inputs, outputs, count, sources);
}

void CControlSurfaceModule::UpdateOutputs()
{
    if (!m_changed)
    {
        return;
    }
    for (int32_t i = 0; i < m_controlCount; ++i)
    {
        m_outputValues.SetValue(i, m_receivedValues.GetValue(i));
    }
    m_changed = false;
}
