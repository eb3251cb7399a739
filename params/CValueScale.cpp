#include "params/CValueScale.h"

#include "params/CFunctionsLibrary.h"
#include "params/IParamInfo.h"
#include "params/ResponseCurves.h"
#include "params/TParamFunction.h"

#include <cmath>
#include <limits>

namespace
{
/** Conversion of a float to a 32-bit integer, truncating toward zero; out-of-range values saturate. */
int32_t Trunc(float value)
{
    if (!(value > -2147483648.0f))
    {
        return std::isnan(value) ? 0 : INT32_MIN;
    }
    if (!(value < 2147483648.0f))
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
/**
 * Nothing that is not a number leaves the scale for a value object or its
 * caches: NaN (a value outside what the mapping takes) becomes `instead`,
 * an infinity the largest float of its sign, which every user clamps.
 */
float Finite(float value, float instead)
{
    if (std::isnan(value))
    {
        return instead;
    }
    if (std::isinf(value))
    {
        return value > 0.0f ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    return value;
}
} // namespace

CValueScale::CValueScale(IParamInfo* info)
    : m_forward(TParamFunction<CFunctionsLibrary::Identity>::GetInstance()),
      m_inverse(TParamFunction<CFunctionsLibrary::Identity>::GetInstance())
{
    SetSource(info);
}

CValueScale::~CValueScale()
{
    if (m_info != nullptr)
    {
        m_info->GetChangeNotifier()->RemoveListener(&m_updateCallback);
    }
}

void CValueScale::SetSource(IParamInfo* info)
{
    if (m_info != nullptr)
    {
        m_info->GetChangeNotifier()->RemoveListener(&m_updateCallback);
    }
    m_info = info;
    if (m_info != nullptr)
    {
        m_info->GetChangeNotifier()->AddListener(&m_updateCallback);
    }
    Update();
}

int32_t CValueScale::NaturalPositionsCount(const IParamInfo* info)
{
    if (info == nullptr)
    {
        return -1;
    }
    switch (info->GetType())
    {
    case ParamTypeInteger:
        return Trunc(info->GetMax() - info->GetMin() + 1.0f);
    case ParamTypeBoolean:
    case ParamTypeTrigger:
        return 2;
    default:
        return -1;
    }
}

int32_t CValueScale::NaturalPositionsCount() const
{
    if (m_info != nullptr && m_info->GetType() == ParamTypeTrigger &&
        m_rules.trigger == SValueScaleRules::ETrigger::NearestInteger)
    {
        return -1;
    }
    return NaturalPositionsCount(m_info);
}

void CValueScale::SetRules(const SValueScaleRules& rules)
{
    m_rules = rules;
    Update();
}

void CValueScale::Update()
{
    const int32_t natural = NaturalPositionsCount();
    int32_t count = m_positionsCount;
    if (count == -1 || (natural != -1 && count > natural))
    {
        count = natural;
    }
    ApplyPositionsCount(count);
    m_min = m_info != nullptr ? m_info->GetMin() : 0.0f;
    m_max = m_info != nullptr ? m_info->GetMax() : 0.0f;
    const float range = m_max - m_min;
    m_rangeReciprocal = range != 0.0f ? 1.0f / range : 0.0f;
    m_logBaseReciprocal = 0.0f;
    m_base = 1.0f;
    // A logarithm needs a range on one side of 0: one that touches or crosses it maps linearly, so that
    // no NaN comes out of the mapping.
    m_logarithmic = m_min != 0.0f && m_max / m_min > 0.0f && std::isfinite(m_max / m_min);
    if (m_logarithmic)
    {
        m_base = m_max / m_min;
        if (m_base != 1.0f)
        {
            m_logBaseReciprocal = 1.0f / std::log(m_base);
        }
    }
    m_changeListeners.Trigger();
}

void CValueScale::ApplyPositionsCount(int32_t count)
{
    const int32_t natural = NaturalPositionsCount();
    if (m_info == nullptr || m_info->GetType() != ParamTypeReal)
    {
        if (count > natural || count < 0)
        {
            count = natural;
        }
    }
    if (count == m_positionsCount)
    {
        return;
    }
    if (count == 0)
    {
        count = 1;
    }
    else if (count < 0)
    {
        count = -1;
    }
    m_positionsCount = count;
}

void CValueScale::SetResponseFunctions(IParamFunction* forward, IParamFunction* inverse)
{
    // A missing function would be called on every mapping; it stands for the identity.
    IParamFunction* identity = TParamFunction<CFunctionsLibrary::Identity>::GetInstance();
    m_forward = forward != nullptr ? forward : identity;
    m_inverse = inverse != nullptr ? inverse : identity;
    m_changeListeners.Trigger();
}

void CValueScale::SetResponseCurve(int32_t curve)
{
    GetResponseCurveFunctions(curve, m_forward, m_inverse);
    m_changeListeners.Trigger();
}

void CValueScale::SetExponential(bool exponential)
{
    if (exponential == m_exponential)
    {
        return;
    }
    m_exponential = exponential;
    m_changeListeners.Trigger();
}

void CValueScale::SetZoom(float zoom)
{
    if (zoom == m_zoom)
    {
        return;
    }
    // A NaN zoom would poison every position; it counts as no zoom. So do, where a zoom below 1 is
    // allowed, the zooms that would divide by zero or flip the window (0 and below) and infinite ones.
    if (m_rules.zoom == SValueScaleRules::EZoom::AtLeastOne)
    {
        m_zoom = zoom >= 1.0f && std::isfinite(zoom) ? zoom : 1.0f;
    }
    else
    {
        m_zoom = zoom > 0.0f && std::isfinite(zoom) ? zoom : 1.0f;
    }
    m_zoomOffset = (m_zoom - 1.0f) * m_offset;
    m_inverseZoom = 1.0f / m_zoom;
    m_zoomListeners.Trigger();
    m_changeListeners.Trigger();
}

void CValueScale::SetOffset(float offset)
{
    // Like a NaN zoom, a NaN or infinite offset would poison every position.
    if (!std::isfinite(offset))
    {
        offset = 0.0f;
    }
    if (offset == m_offset)
    {
        return;
    }
    m_offset = offset;
    m_zoomOffset = offset * (m_zoom - 1.0f);
    m_changeListeners.Trigger();
}

void CValueScale::SetZoomPositions(bool zoomPositions)
{
    if (zoomPositions == m_zoomPositions)
    {
        return;
    }
    m_zoomPositions = zoomPositions;
    m_changeListeners.Trigger();
}

void CValueScale::SetPositionsCount(int32_t count)
{
    const int32_t before = m_positionsCount;
    ApplyPositionsCount(count);
    if (m_positionsCount != before)
    {
        m_changeListeners.Trigger();
    }
}

int32_t CValueScale::GetScalePositionsCount() const
{
    if (m_zoomPositions)
    {
        return m_positionsCount;
    }
    return Trunc(static_cast<float>(m_positionsCount - 1) * m_zoom + 1.0f);
}

float CValueScale::GetWindowPositionsCount() const
{
    if (m_positionsCount < 0)
    {
        return -1.0f;
    }
    return static_cast<float>(GetScalePositionsCount() - 1) / m_zoom + 1.0f;
}

void CValueScale::ResetPositionsCount()
{
    SetPositionsCount(NaturalPositionsCount());
}

float CValueScale::GetDefaultPosition(bool clamp)
{
    return PositionFromValue(m_info != nullptr ? m_info->GetDefault() : 0.0f, clamp);
}

bool CValueScale::MapsLogarithmically() const
{
    return m_exponential && m_logarithmic;
}

float CValueScale::Normalise(float value) const
{
    if (!MapsLogarithmically())
    {
        if (m_max == m_min && m_rules.emptyRange == SValueScaleRules::EEmptyRange::Maximum)
        {
            return m_max;
        }
        return (value - m_min) * m_rangeReciprocal;
    }
    return std::log(value / m_min) * m_logBaseReciprocal;
}

float CValueScale::PositionFromValue(float value, bool clamp)
{
    const float x = Normalise(value);
    float y = m_inverse->GetValue(x);
    if (m_reverse)
    {
        y = 1.0f - y;
    }
    if (m_positionsCount != -1)
    {
        const int32_t n = GetScalePositionsCount();
        const int32_t k = Trunc(y * static_cast<float>(n - 1) + 0.5f);
        y = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : static_cast<float>(k);
    }
    float p = y * m_zoom - m_zoomOffset;
    if (std::isnan(p))
    {
        // A value outside what the mapping takes stands at the start; an infinite one beyond an end, which
        // clamping (as every value object asks) brings back.
        p = 0.0f;
    }
    if (clamp)
    {
        if (!(p < 1.0f))
        {
            p = 1.0f;
        }
        if (!(p > 0.0f))
        {
            p = 0.0f;
        }
    }
    return p;
}

float CValueScale::ValueFromPosition(float position)
{
    float y = (position + m_zoomOffset) * m_inverseZoom;
    const int32_t n = GetScalePositionsCount();
    if (n > 1)
    {
        y = static_cast<float>(Trunc(y * static_cast<float>(n - 1) + 0.5f)) / static_cast<float>(n - 1);
    }
    else if (n == 1)
    {
        y = 0.0f;
    }
    const float u = m_reverse ? m_forward->GetValue(1.0f - y) : m_forward->GetValue(y);
    float v = MapsLogarithmically() ? std::pow(m_base, u) * m_min : m_min + (m_max - m_min) * u;
    v = Finite(v, m_min);
    const int32_t type = m_info != nullptr ? m_info->GetType() : ParamTypeReal;
    const bool likeBoolean =
        type == ParamTypeBoolean ||
        (type == ParamTypeTrigger && m_rules.trigger == SValueScaleRules::ETrigger::LikeBoolean);
    if (likeBoolean)
    {
        return (m_max - m_min) * 0.5f < v ? m_info->GetMax() : m_info->GetMin();
    }
    switch (type)
    {
    case ParamTypeReal:
        return v;
    default:
        return v > 0.0f ? static_cast<float>(Trunc(v + 0.5f)) : static_cast<float>(Trunc(v - 0.5f));
    }
}

void CValueScale::SetState(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    m_reverseListeners.Trigger();
    m_changeListeners.Trigger();
}
