/*
 * Paints a colour gradient by asking the scale for the value at each graduation and mixing the two
 * end colours by where that value lies in the description's range. The pixels go into a strip one
 * pixel thick, which is then stretched over the drawable. Setters and changes of the scale only
 * request a redraw, so the strip is filled again in each Draw.
 */
#include "gui/widgets/CColorScaleDrawable.h"

#include "core/INotifier.h"
#include "gui/draw/HsvColor.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/detail/Graduations.h"
#include "params/IParamInfo.h"
#include "params/IValueScale.h"

#include <algorithm>

using widgets_detail::GraduationCount;
using widgets_detail::Trunc;

CColorScaleDrawable::CColorScaleDrawable(IValueScale& scale) : m_scale(scale)
{
    m_scale.GetChangeNotifier()->AddListener(&m_onScaleChange);
}

CColorScaleDrawable::~CColorScaleDrawable()
{
    m_scale.GetChangeNotifier()->RemoveListener(&m_onScaleChange);
}

void CColorScaleDrawable::SetColor(SHsv& stored, const SRGBColor& colour)
{
    SHsv hsv;
    RgbToHsv(colour, hsv.hue, hsv.saturation, hsv.value);
    if (hsv.hue != stored.hue || hsv.saturation != stored.saturation || hsv.value != stored.value)
    {
        stored = hsv;
        TriggerRedraw();
    }
}

void CColorScaleDrawable::SetLowColor(const SRGBColor& colour)
{
    SetColor(m_low, colour);
}

void CColorScaleDrawable::SetHighColor(const SRGBColor& colour)
{
    SetColor(m_high, colour);
}

void CColorScaleDrawable::SetOrientation(EOrientation orientation)
{
    if (orientation != m_orientation)
    {
        m_orientation = orientation;
        TriggerRedraw();
    }
}

void CColorScaleDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUISize size = GetSize();
    const bool vertical = m_orientation != Horizontal;
    const float n = GraduationCount(m_scale, vertical ? size.height : size.width);
    const int32_t count = Trunc(n);
    // At least two graduations are needed, which also keeps n - 1 above zero for the step below.
    if (size.width <= 0 || size.height <= 0 || count <= 1)
    {
        return;
    }
    const SGUISize needed = vertical ? SGUISize{1, count} : SGUISize{count, 1};
    const SGUISize held = m_strip != nullptr ? m_strip->GetSize() : SGUISize{};
    // Each side grows on its own: a strip of 200 by 1 that must now hold 1 by 100 becomes 200 by
    // 100.
    if (held.width < needed.width || held.height < needed.height)
    {
        m_strip = std::make_unique<CGUIDIBSection>(
            SGUISize{std::max(held.width, needed.width), std::max(held.height, needed.height)}, 32);
    }
    auto* bits = static_cast<uint32_t*>(m_strip->GetBits());
    if (bits == nullptr)
    {
        return;
    }
    const SGUISize strip = m_strip->GetSize();
    const IParamInfo* info = m_scale.GetParamInfo();
    const float min = info != nullptr ? info->GetMin() : 0.0f;
    const float max = info != nullptr ? info->GetMax() : 0.0f;
    // With n = 5 the positions are 0, 0.25, 0.5, 0.75 and 1.
    const float step = 1.0f / (n - 1.0f);
    for (int32_t i = 0; i < count; ++i)
    {
        const float v = m_scale.ValueFromPosition(static_cast<float>(i) * step);
        // An empty range, as without a description, would divide by zero, so the plain distance
        // from the minimum is used.
        const float t = max != min ? (v - min) / (max - min) : v - min;
        SRGBColor colour;
        // Hue is mixed linearly and does not wrap: halfway from hue 1 to hue 5 is 3.
        HsvToRgb(colour, m_low.hue + t * (m_high.hue - m_low.hue),
                 m_low.saturation + t * (m_high.saturation - m_low.saturation),
                 m_low.value + t * (m_high.value - m_low.value));
        // Top-down pixel (x, y) of the bottom-up strip; vertically the top row is position 1.
        const int32_t x = vertical ? 0 : i;
        // With count 4 and a strip 10 rows high, i = 0 gives y = 3 and memory row 6; i = 3 gives y
        // = 0 and row 9.
        const int32_t y = vertical ? count - 1 - i : 0;
        bits[static_cast<size_t>(strip.height - 1 - y) * static_cast<size_t>(strip.width) +
             static_cast<size_t>(x)] =
            static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 | colour.blue;
    }
    std::unique_ptr<IGUIDrawContext> source(m_strip->CreateDrawContext(&context));
    if (source == nullptr)
    {
        return;
    }
    int32_t saved = 0;
    context.SaveState(saved);
    context.IntersectClipRect(AreaOf(rect));
    // Only the needed part is the source, since a strip kept from a larger paint holds old pixels
    // beyond it.
    context.StretchBlitFrom(*source, SGUIRect{0, 0, needed.width, needed.height},
                            SGUIRect{0, 0, size.width, size.height});
    context.RestoreState(saved);
}
