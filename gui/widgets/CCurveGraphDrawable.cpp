/*
 * Draws a curve as a line or as bars, sampling it afresh at each paint. Draw gets the number of
 * samples from SampleCount, has Sample turn them into pixel points and into boxes around them, and
 * lets DrawGraph stroke the stored points. Anti-aliased graphs on a target without accessible
 * pixel bits go through an offscreen section: the boxes are copied in, drawn over and copied back.
 * HitTest asks the binding for the curve's position itself, so it does not depend on an earlier
 * paint.
 */
#include "gui/widgets/CCurveGraphDrawable.h"

#include "core/INotifier.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/ICurveBinding.h"
#include "gui/widgets/detail/Graduations.h"
#include "gui/widgets/detail/WidgetGeometry.h"
#include "params/CValueScale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

using widgets_detail::Trunc;

namespace
{

/**
 * A position as the graph draws it: a NaN or infinite one lies on the edge
 * of the axis (NaN at its start), and finite ones far outside the view are
 * brought closer, so that every pixel coordinate stays well inside 32 bits.
 * Lines to them leave the view as steeply as before.
 */
float Drawable(float position)
{
    constexpr float kFar = 1000.0f;
    if (std::isnan(position))
    {
        return 0.0f;
    }
    if (std::isinf(position))
    {
        return position > 0.0f ? 1.0f : 0.0f;
    }
    // A position of 5000 becomes 1001; on an axis 2000 pixels long that is pixel 2,002,000.
    return position < -kFar ? -kFar : (position > 1.0f + kFar ? 1.0f + kFar : position);
}

/** r(v) = trunc(v + 0.5). */
int32_t Round(float value)
{
    return Trunc(value + 0.5f);
}

/** A box of whole pixels, grown to cover positions with a margin of two pixels on either axis. */
struct SReach
{
    // The bounds start inverted, so the first Cover sets both of them and Rect can tell an
    // untouched box as empty.
    int64_t low[2] = {INT64_MAX, INT64_MAX};
    int64_t high[2] = {INT64_MIN, INT64_MIN};

    void Cover(int axis, float from, float to)
    {
        // Drawable positions lie well inside 32 bits.
        low[axis] = std::min(low[axis], static_cast<int64_t>(std::floor(from)) - 2);
        // Covering 10.3 alone gives 8 to 13: floor 10 less 2, and ceil 11 plus 2.
        high[axis] = std::max(high[axis], static_cast<int64_t>(std::ceil(to)) + 2);
    }
    void Cover(const SReach& other)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            low[axis] = std::min(low[axis], other.low[axis]);
            high[axis] = std::max(high[axis], other.high[axis]);
        }
    }
    SGUIRect Rect() const
    {
        if (low[0] > high[0] || low[1] > high[1])
        {
            return SGUIRect{0, 0, 0, 0};
        }
        const auto clamped = [](int64_t value)
        { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN / 2, INT32_MAX / 2)); };
        const int32_t x = clamped(low[0]);
        const int32_t y = clamped(low[1]);
        // Both bounds are inside the box, hence the added 1: from 8 to 13 is 6 pixels.
        return SGUIRect{x, y, clamped(high[0]) - x + 1, clamped(high[1]) - y + 1};
    }
};

bool IsPenStyle(int32_t style)
{
    return style >= 0 && style <= 4;
}

} // namespace

CCurveGraphDrawable::CCurveGraphDrawable(ICurveBinding& binding) : m_binding(binding)
{
    GetSizeNotifier().AddListener(&m_onExtent);
    m_binding.GetZoomChangeNotifier()->AddListener(&m_onExtent);
}

CCurveGraphDrawable::~CCurveGraphDrawable()
{
    m_binding.GetZoomChangeNotifier()->RemoveListener(&m_onExtent);
    GetSizeNotifier().RemoveListener(&m_onExtent);
}

void CCurveGraphDrawable::SetColor(const SRGBColor& colour)
{
    if (colour != m_colour)
    {
        m_colour = colour;
        TriggerRedraw();
    }
}

void CCurveGraphDrawable::SetPenStyle(int32_t style)
{
    // A style outside 0 to 4 is stored as 0, so the pens are created with a style in that range.
    style = IsPenStyle(style) ? style : 0;
    if (style != m_penStyle)
    {
        m_penStyle = style;
        TriggerRedraw();
    }
}

void CCurveGraphDrawable::SetGraphStyle(EGraphStyle style)
{
    if (style != m_graphStyle)
    {
        m_graphStyle = style;
        TriggerRedraw();
    }
}

void CCurveGraphDrawable::SetSampleRate(float rate)
{
    // A skin's sample rate becomes a sample count per paint: bounded before any use.
    if (std::isnan(rate))
    {
        rate = 1.0f;
    }
    // NaN had to be replaced before this line: both comparisons would be false for it, and it
    // would then differ from the stored rate on every call.
    rate = rate < 0.0f ? 0.0f : (rate > kMaxSampleRate ? kMaxSampleRate : rate);
    if (rate != m_sampleRate)
    {
        m_sampleRate = rate;
        TriggerRedraw();
    }
}

void CCurveGraphDrawable::SetAntiAlias(bool antiAlias)
{
    if (antiAlias != m_antiAlias)
    {
        m_antiAlias = antiAlias;
        TriggerRedraw();
    }
}

// A count given by the x scale wins; -1 stands for none, and then the width times the sample rate
// is used, so 300 pixels at rate 0.5 give 150 samples. The result may be fractional. An infinite
// or huge count becomes kMaxSamples, and NaN becomes 0, for which Draw paints nothing.
float CCurveGraphDrawable::SampleCount() const
{
    const float window = m_binding.GetXScale().GetWindowPositionsCount();
    const float n = window != -1.0f ? window : static_cast<float>(GetSize().width) * m_sampleRate;
    if (std::isnan(n))
    {
        return 0.0f;
    }
    return n < kMaxSamples ? n : kMaxSamples;
}

// Needs n above 1, which Draw checks before any sampling, because the samples are spaced 1 / (n -
// 1) apart.
float CCurveGraphDrawable::SampleAt(int32_t i, float n)
{
    return Drawable(m_binding.GetYPosition(static_cast<float>(i) / (n - 1.0f), m_clamp));
}

void CCurveGraphDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUISize size = GetSize();
    if (size.width <= 0 || size.height <= 0 || m_binding.GetCurve() == nullptr)
    {
        return;
    }
    const float n = SampleCount();
    if (!(n > 1.0f))
    {
        return;
    }
    // Every i with i < n: the last sample may lie a little past position 1 when n is not whole.
    const auto count = static_cast<int32_t>(std::ceil(n));
    // Must run before DrawGraph: it fills the point array that DrawGraph reads, and m_reach, which
    // the copies below use. With n = 4.5 the count is 5 and the last sample lies at 4 / 3.5, about
    // 1.14.
    const SGUIRect reach = Sample(count, n);
    const IGUIBitmap* target = context.GetBitmap();
    // Pixels in memory can be blended in place, so neither the boxes nor the offscreen section is
    // needed.
    if (target != nullptr && target->GetBits() != nullptr)
    {
        DrawGraph(context, count);
        return;
    }
    // Blending through GDI pixel calls would be slow: anti-aliased lines are drawn over a copy of the
    // target's pixels instead, of those alone that the graph can reach.
    const SGUIRect asked = widget_geometry::Intersect(AreaOf(rect), reach);
    // The boxes have a margin and may leave the drawable: from x = -2 with width 304 in a drawable
    // 300 wide, left becomes 0 and right 300.
    const int32_t left = asked.x > 0 ? asked.x : 0;
    const int32_t top = asked.y > 0 ? asked.y : 0;
    const int32_t right = asked.x + asked.width < size.width ? asked.x + asked.width : size.width;
    const int32_t bottom = asked.y + asked.height < size.height ? asked.y + asked.height : size.height;
    if (asked.IsEmpty() || right <= left || bottom <= top)
    {
        return;
    }
    const SGUIRect area{left, top, right - left, bottom - top};
    if (!m_antiAlias)
    {
        // Whole-pixel pens blend nothing: they draw the same pixels through the target's own calls.
        int32_t saved = 0;
        context.SaveState(saved);
        context.IntersectClipRect(area);
        DrawGraph(context, count);
        context.RestoreState(saved);
        return;
    }
    // The section is as large as the drawable rather than the area, so the stored points and the
    // copies use the same coordinates in both contexts.
    if (m_offscreen == nullptr || m_offscreen->GetSize() != size)
    {
        m_offscreen = std::make_unique<CGUIDIBSection>(size, 32);
    }
    if (m_offscreen->GetBits() == nullptr)
    {
        return;
    }
    std::unique_ptr<IGUIDrawContext> offscreen(m_offscreen->CreateDrawContext(&context));
    if (offscreen == nullptr)
    {
        return;
    }
    offscreen->SetClipRect(area);
    // All the background is copied before anything is drawn. Neighbouring boxes overlap at their
    // shared sample, so a copy made after drawing would wipe out part of the graph.
    for (const SGUIRect& part : m_reach)
    {
        const SGUIRect shown = widget_geometry::Intersect(part, area);
        if (!shown.IsEmpty())
        {
            offscreen->BlitFrom(context, SGUIPoint{shown.x, shown.y}, SGUIPoint{shown.x, shown.y},
                                SGUISize{shown.width, shown.height});
        }
    }
    DrawGraph(*offscreen, count);
    // Only the boxes go back. Elsewhere the kept section may hold pixels of earlier paints, which
    // must not reach the target.
    for (const SGUIRect& part : m_reach)
    {
        const SGUIRect shown = widget_geometry::Intersect(part, area);
        if (!shown.IsEmpty())
        {
            context.BlitFrom(*offscreen, SGUIPoint{shown.x, shown.y}, SGUIPoint{shown.x, shown.y},
                             SGUISize{shown.width, shown.height});
        }
    }
}

float CCurveGraphDrawable::BarBase()
{
    // The bars grow from the y description's default value.
    return Drawable(m_binding.GetYScale().GetDefaultPosition(false));
}

// Fills one point array, the fractional one for anti-aliased drawing or the whole-pixel one
// otherwise; the other keeps what it had. It also rebuilds m_reach and returns the box around all
// of its parts.
SGUIRect CCurveGraphDrawable::Sample(int32_t count, float n)
{
    const SGUISize size = GetSize();
    const float w = static_cast<float>(size.width - 1);
    const float h = static_cast<float>(size.height - 1);
    const bool vertical = m_binding.IsVertical();
    if (m_antiAlias)
    {
        m_floatPoints.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            const float p = static_cast<float>(i) / (n - 1.0f);
            const float q = SampleAt(i, n);
            // In a drawable of 101 by 51, w is 100 and h is 50. A sample with p = 0.25 and q = 0.8
            // lands at (25, 10), or at (80, 37.5) in a vertical graph.
            m_floatPoints[static_cast<size_t>(i)] =
                vertical ? SGUIFloatPoint{w * q, h - h * p} : SGUIFloatPoint{w * p, h - h * q};
        }
    }
    else
    {
        const int32_t bottom = size.height - 1;
        m_points.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            const float p = static_cast<float>(i) / (n - 1.0f);
            const float q = SampleAt(i, n);
            // The offset is rounded before it is taken from the bottom row: a vertical h * p of
            // 12.5 becomes 13, so row 37 when the bottom is 50.
            m_points[static_cast<size_t>(i)] = vertical ? SGUIPoint{Round(w * q), bottom - Round(h * p)}
                                                        : SGUIPoint{Round(w * p), bottom - Round(h * q)};
        }
    }

    // The pixels the pen sets lie within a pixel of the samples (and of the bars' base line) on either
    // axis. The samples are taken in runs, each sharing its first with the one before so that the segment
    // between them lies in a box: the boxes keep to the band a line runs in.
    const bool bars = m_graphStyle == EGraphStyle::Bars;
    const float base = bars ? BarBase() : 0.0f;
    // A bar runs from its sample to the base line, so each box of a bar graph must stretch to that
    // line; a line graph needs no such cover.
    const auto coverBase = [&](SReach& box)
    {
        if (!bars)
        {
            return;
        }
        if (m_antiAlias)
        {
            const float baseLine = vertical ? w * base : h - h * base;
            box.Cover(vertical ? 0 : 1, baseLine, baseLine);
            return;
        }
        const auto baseLine = static_cast<float>(BarBaseLine(base));
        box.Cover(vertical ? 0 : 1, baseLine, baseLine);
    };
    const auto coverSample = [this](SReach& box, int32_t i)
    {
        const SGUIFloatPoint at =
            m_antiAlias ? m_floatPoints[static_cast<size_t>(i)]
                        : SGUIFloatPoint{static_cast<float>(m_points[static_cast<size_t>(i)].x),
                                         static_cast<float>(m_points[static_cast<size_t>(i)].y)};
        box.Cover(0, at.x, at.x);
        box.Cover(1, at.y, at.y);
    };
    // The division rounds up so that long curves get longer runs instead of more than kMaxReaches
    // boxes. Were that limit 4, 10 samples would need runs of (10 + 3) / 4 = 3.
    const int32_t run = std::max<int32_t>(kSamplesPerReach, (count + kMaxReaches - 1) / kMaxReaches);
    m_reach.clear();
    SReach whole;
    SReach box;
    for (int32_t i = 0; i < count; ++i)
    {
        coverSample(box, i);
        // With runs of 4 and 10 samples, the boxes cover samples 0 to 3, 3 to 7 and 7 to 9; the
        // last run may be short.
        if (i + 1 == count || (i + 1) % run == 0)
        {
            coverBase(box);
            m_reach.push_back(box.Rect());
            whole.Cover(box);
            box = SReach{};
            coverSample(box, i);
        }
    }
    return whole.Rect();
}

// The whole-pixel base line, shared by Sample and DrawBars so that the boxes enclose the bars as
// drawn. A vertical graph rounds and a normal one truncates: for base 0.256 over 100 pixels, the
// first gives column 26 and the second row 100 - 25 = 75.
int32_t CCurveGraphDrawable::BarBaseLine(float base) const
{
    const SGUISize size = GetSize();
    const float w = static_cast<float>(size.width - 1);
    const float h = static_cast<float>(size.height - 1);
    return m_binding.IsVertical() ? Round(base * w) : size.height - 1 - Trunc(base * h);
}

void CCurveGraphDrawable::DrawGraph(IGUIDrawContext& context, int32_t count)
{
    int32_t saved = 0;
    // The saved state keeps the background mode set here from leaking into the caller's later
    // drawing.
    context.SaveState(saved);
    context.SetTransparentBackground(true);
    if (m_graphStyle == EGraphStyle::Line)
    {
        DrawLines(context, count);
    }
    else
    {
        DrawBars(context, count);
    }
    context.RestoreState(saved);
}

// Expects the array for the current anti-alias setting to hold count points, as Sample leaves it.
// If no pen can be created, nothing is drawn.
void CCurveGraphDrawable::DrawLines(IGUIDrawContext& context, int32_t count)
{
    if (m_antiAlias)
    {
        std::unique_ptr<IGUIFloatPen> pen(context.CreateFloatPen(m_colour, m_penStyle));
        if (pen != nullptr)
        {
            pen->DrawPolyline(m_floatPoints.data(), count);
        }
        return;
    }
    std::unique_ptr<IGUIPen> pen(context.CreatePen(m_colour, m_penStyle, SGUIPoint{1, 0}));
    if (pen != nullptr)
    {
        pen->DrawPolyline(m_points.data(), count);
    }
}

// Draws one stroke per sample, from the base line to the stored point, across the rows of a normal
// graph or along the row of a vertical one. It computes the base line just as Sample did for the
// boxes, so the two must change together.
void CCurveGraphDrawable::DrawBars(IGUIDrawContext& context, int32_t count)
{
    const SGUISize size = GetSize();
    const bool vertical = m_binding.IsVertical();
    const float base = BarBase();
    if (m_antiAlias)
    {
        std::unique_ptr<IGUIFloatPen> pen(context.CreateFloatPen(m_colour, m_penStyle));
        if (pen == nullptr)
        {
            return;
        }
        const float w = static_cast<float>(size.width - 1);
        const float h = static_cast<float>(size.height - 1);
        const float baseLine = vertical ? w * base : h - h * base;
        for (int32_t i = 0; i < count; ++i)
        {
            const SGUIFloatPoint& sample = m_floatPoints[static_cast<size_t>(i)];
            const SGUIFloatPoint from =
                vertical ? SGUIFloatPoint{baseLine, sample.y} : SGUIFloatPoint{sample.x, baseLine};
            const float length = vertical ? sample.x - baseLine : sample.y - baseLine;
            // A bar shorter than a pixel is set as a point, so a sample at the base still shows:
            // with the base line at 50, a sample at 50.4 is a point and one at 48 is a line.
            if (std::fabs(length) >= 1.0f)
            {
                pen->DrawLine(from, sample);
            }
            else
            {
                pen->DrawPoint(sample);
            }
        }
        return;
    }
    std::unique_ptr<IGUIPen> pen(context.CreatePen(m_colour, m_penStyle, SGUIPoint{1, 0}));
    if (pen == nullptr)
    {
        return;
    }
    const int32_t baseLine = BarBaseLine(base);
    for (int32_t i = 0; i < count; ++i)
    {
        const SGUIPoint& sample = m_points[static_cast<size_t>(i)];
        const int32_t reach = vertical ? sample.x : sample.y;
        // In whole pixels, a sample on the base line has no length to stroke and is set as a
        // single point.
        if (reach == baseLine)
        {
            pen->DrawPoint(sample);
        }
        else
        {
            pen->DrawLine(vertical ? SGUIPoint{baseLine, sample.y} : SGUIPoint{sample.x, baseLine}, sample);
        }
    }
}

bool CCurveGraphDrawable::HitTest(const SGUIPoint& point)
{
    const SGUISize size = GetSize();
    // A side of one pixel would make w or h zero, and both are divisors below.
    if (size.width < 2 || size.height < 2 || m_binding.GetCurve() == nullptr)
    {
        return false;
    }
    const float w = static_cast<float>(size.width - 1);
    const float h = static_cast<float>(size.height - 1);
    const float base = Drawable(m_binding.GetYScale().GetDefaultPosition(false));
    // Across the axis of values: down the rows normally, along the columns of a vertical graph.
    int32_t at = 0;
    int32_t curve = 0;
    int32_t baseLine = 0;
    if (m_binding.IsVertical())
    {
        // Rows count downwards while x positions grow upwards in a vertical graph: with h = 50,
        // row 10 is position 0.8.
        const float q = Drawable(m_binding.GetYPosition(1.0f - static_cast<float>(point.y) / h, m_clamp));
        at = point.x;
        curve = Trunc(q * w + 0.5f);
        baseLine = Trunc(base * w + 0.5f);
        // Mirrored, so that "above the base" reads the same as in a normal graph.
        at = -at;
        // With the base at column 20, the curve at 80 and the pointer at 60, the mirrored values
        // are -20, -80 and -60, so the pointer lies between curve and base as it would in rows.
        curve = -curve;
        baseLine = -baseLine;
    }
    else
    {
        const float q = Drawable(m_binding.GetYPosition(static_cast<float>(point.x) / w, m_clamp));
        at = point.y;
        curve = Trunc((1.0f - q) * h + 0.5f);
        baseLine = Trunc((1.0f - base) * h + 0.5f);
    }
    if (m_graphStyle == EGraphStyle::Line)
    {
        // The line is caught in a band of four pixels: a curve at row 40 is hit from row 38 to row
        // 41.
        return curve - 2 <= at && at < curve + 2;
    }
    // The filled span between curve and base is hit, the curve's own pixel included. With the base
    // at row 50 and the curve at 30, row 40 hits and row 29 misses; with the curve at 70, rows 50
    // to 70 hit.
    return at < baseLine ? at > curve - 1 : at < curve + 1;
}
