#include "gui/widgets/CParamControl.h"

#include "gui/widgets/CValueEditBoxFactory.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"

CParamControl::CParamControl(IParam* parameter)
    : CParamFunctionValue(nullptr), m_valueEditorFactory(&CValueEditBoxFactory::Shared())
{
    SetParameter(parameter);
}

CParamControl::~CParamControl() = default;

void CParamControl::SetParameter(IParam* parameter)
{
    m_parameter = parameter;
    CParamFunctionValue::SetParameter(dynamic_cast<INonModifiableParam*>(parameter));
}

void CParamControl::SetParameter(INonModifiableParam* parameter)
{
    m_parameter = dynamic_cast<IParam*>(parameter);
    CParamFunctionValue::SetParameter(parameter);
}

void CParamControl::SetPosition(float position)
{
    if (m_parameter == nullptr)
    {
        return;
    }
    // Written so that a position that is not a number lands at 0 rather than reaching the parameter.
    const float clamped = position > 1.0f ? 1.0f : (position > 0.0f ? position : 0.0f);
    m_parameter->SetValue(ValueFromPosition(clamped));
}

void CParamControl::SetFineMode(bool fine)
{
    if (fine == m_fineMode)
    {
        return;
    }
    m_fineMode = fine;
    const int32_t count = GetScalePositionsCount();
    if (count == -1)
    {
        return;
    }
    if (fine)
    {
        const int32_t fineCount = (count - 1) * m_fineRatio + 1;
        SetPositionsCount(fineCount);
        if (GetPositionsCount() != fineCount)
        {
            // The description allows no more positions (an integer or boolean range).
            SetPositionsCount(count);
            m_fineMode = false;
        }
    }
    else
    {
        // Back to the coarse count without a change notification: the position moves with the next value.
        ApplyPositionsCount((count - 1) / m_fineRatio + 1);
    }
}

void CParamControl::SetFineRatio(int32_t ratio)
{
    if (ratio <= 0)
    {
        ratio = 1;
    }
    if (ratio != m_fineRatio && m_fineMode)
    {
        SetFineMode(false);
        m_fineRatio = ratio;
        SetFineMode(true);
        return;
    }
    m_fineRatio = ratio;
}

void CParamControl::BeginChange()
{
    if (m_parameter != nullptr)
    {
        m_parameter->BeginChange();
    }
}

void CParamControl::EndChange()
{
    if (m_parameter != nullptr)
    {
        m_parameter->EndChange();
    }
}
