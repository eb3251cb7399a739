#include "gui/widgets/CGridDrawable.h"

#include "core/INotifier.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/detail/CurveBand.h"
#include "gui/widgets/detail/Graduations.h"
#include "params/IValueScale.h"

#include <memory>
#include <utility>

using widgets_detail::GraduationCount;
using widgets_detail::HasGraduations;
using widgets_detail::PixelOf;
using widgets_detail::Trunc;
using widgets_detail::WalkGraduations;

namespace
{

/** One axis of the grid: where its lines go along `length` pixels. */
struct SAxisLines
{
    float origin;
    float step;
    int32_t length;
    int32_t subdivisions;
    int32_t maxSteps;

    /** The pixel of subdivision k below a grid line: trunc(k × step / (s + 1) × (length − 1) + 0.5). */
    int32_t Offset(int32_t k) const
    {
        return widgets_detail::BoundPixel(
            Trunc(static_cast<float>(k) * step / static_cast<float>(subdivisions + 1) *
                      static_cast<float>(length - 1) +
                  0.5f));
    }
    /** Positions beyond this margin past either end lie outside the pixels, and so do their subdivisions. */
    float Margin() const { return 2.0f / static_cast<float>(length - 1); }
};

/** The axis of a scale over `length` pixels; false when it draws nothing. */
bool AxisOf(IValueScale& scale, int32_t length, int32_t subdivisions, ECurveGraduations rule,
            SAxisLines& axis)
{
    const float n = GraduationCount(scale, length);
    const float origin = scale.GetDefaultPosition(false);
    if (length < 2 || !HasGraduations(n, rule) || !std::isfinite(origin))
    {
        return false;
    }
    axis = SAxisLines{origin, 1.0f / (n - 1.0f), length, subdivisions, 4 * Trunc(n) + 16};
    // Subdivisions closer than two pixels would only fill the space between the grid lines.
    if (static_cast<double>(axis.step) * (length - 1) / (subdivisions + 1) < 2.0)
    {
        axis.subdivisions = 0;
    }
    return true;
}

bool IsPenStyle(int32_t style)
{
    return style >= 0 && style <= 4;
}

/**
 * One walk over an axis's graduations from its origin, `step` at a time, while `inside` holds for the pixel
 * (`pixel` of a position): each grid line with its subdivisions on the `side` the walk came from, and the
 * subdivisions past its last line that still lie inside. At most one grid line per pixel: graduations denser
 * than the pixels fall on lines already drawn (a walk goes one way, so the last line drawn is the only one
 * to compare with).
 */
template <class Pixel, class Inside, class Line>
void DrawWalk(const SAxisLines& axis, float step, float start, int32_t side, const Pixel& pixel,
              const Inside& inside, const Line& line, IGUIPen& grid, IGUIPen& subdivision)
{
    bool first = true;
    int32_t lastLine = 0;
    const float end = WalkGraduations(
        axis.origin, step, start, axis.maxSteps, [&](float q) { return inside(pixel(q)); },
        [&](float q)
        {
            const int32_t at = pixel(q);
            const bool fresh = std::exchange(first, false) || at != lastLine;
            lastLine = at;
            if (!fresh)
            {
                return;
            }
            for (int32_t k = 1; k <= axis.subdivisions; ++k)
            {
                line(subdivision, at + side * axis.Offset(k));
            }
            line(grid, at);
        });
    for (int32_t k = 1; k <= axis.subdivisions; ++k)
    {
        const int32_t at = pixel(end) + side * axis.Offset(k);
        if (inside(at))
        {
            line(subdivision, at);
        }
    }
}

} // namespace

CGridDrawable::CGridDrawable(IValueScale& xScale, IValueScale& yScale) : m_xScale(xScale), m_yScale(yScale)
{
    for (IValueScale* scale : {&m_xScale, &m_yScale})
    {
        scale->GetChangeNotifier()->AddListener(&m_onChange);
        scale->GetZoomChangeNotifier()->AddListener(&m_onChange);
    }
    GetSizeNotifier().AddListener(&m_onChange);
}

CGridDrawable::~CGridDrawable()
{
    GetSizeNotifier().RemoveListener(&m_onChange);
    for (IValueScale* scale : {&m_xScale, &m_yScale})
    {
        scale->GetZoomChangeNotifier()->RemoveListener(&m_onChange);
        scale->GetChangeNotifier()->RemoveListener(&m_onChange);
    }
}

bool CGridDrawable::HitTest(const SGUIPoint& point)
{
    if (m_band == nullptr)
    {
        return true;
    }
    const SGUISize size = GetSize();
    return widgets_detail::HitsCurveBand(*m_band, widgets_detail::BandPosition(point.x, size.width), point.y,
                                         size.height);
}

void CGridDrawable::SetPen(SPen& pen, const SRGBColor& colour, int32_t style)
{
    const int32_t checked = IsPenStyle(style) ? style : 0;
    if (colour == pen.colour && checked == pen.style)
    {
        return;
    }
    pen.colour = colour;
    pen.style = checked;
    TriggerRedraw();
}

void CGridDrawable::SetGridPen(const SRGBColor& colour, int32_t style)
{
    SetPen(m_grid, colour, style);
}

void CGridDrawable::SetOriginPen(const SRGBColor& colour, int32_t style)
{
    SetPen(m_origin, colour, style);
}

void CGridDrawable::SetSubdivisionPen(const SRGBColor& colour, int32_t style)
{
    SetPen(m_subdivision, colour, style);
}

void CGridDrawable::SetGraduations(ECurveGraduations rule)
{
    if (rule != m_graduations)
    {
        m_graduations = rule;
        TriggerRedraw();
    }
}

void CGridDrawable::SetSubdivisionCount(EAxis axis, int32_t count)
{
    const int32_t bounded = count < 0 ? 0 : (count > kMaxSubdivisions ? kMaxSubdivisions : count);
    if (bounded == m_subdivisions[axis])
    {
        return;
    }
    m_subdivisions[axis] = bounded;
    TriggerRedraw();
}

void CGridDrawable::Draw(IGUIDrawContext& context, const SGUIRect*)
{
    const SGUISize size = GetSize();
    const int32_t width = size.width;
    const int32_t height = size.height;
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const SGUIPoint onePixel{1, 0};
    std::unique_ptr<IGUIPen> grid(context.CreatePen(m_grid.colour, m_grid.style, onePixel));
    std::unique_ptr<IGUIPen> origin(context.CreatePen(m_origin.colour, m_origin.style, onePixel));
    std::unique_ptr<IGUIPen> subdivision(
        context.CreatePen(m_subdivision.colour, m_subdivision.style, onePixel));
    if (grid == nullptr || origin == nullptr || subdivision == nullptr)
    {
        return;
    }
    int32_t saved = 0;
    context.SaveState(saved);
    context.SetTransparentBackground(true);
    const auto column = [height](IGUIPen& pen, int32_t x) {
        pen.DrawLine(SGUIPoint{x, 0}, SGUIPoint{x, height});
    };
    const auto row = [width](IGUIPen& pen, int32_t y) { pen.DrawLine(SGUIPoint{0, y}, SGUIPoint{width, y}); };

    SAxisLines x{};
    const bool xLines = AxisOf(m_xScale, width, m_subdivisions[XAxis], m_graduations, x);
    if (xLines)
    {
        const auto X = [width](float p) { return PixelOf(p, width); };
        // Rightward, each grid line with the subdivisions on its left; then leftward, on its right.
        DrawWalk(
            x, x.step, -x.Margin(), -1, X, [width](int32_t at) { return at < width; }, column, *grid,
            *subdivision);
        DrawWalk(
            x, -x.step, 1.0f + x.Margin(), 1, X, [](int32_t at) { return at >= 0; }, column, *grid,
            *subdivision);
    }

    SAxisLines y{};
    if (AxisOf(m_yScale, height, m_subdivisions[YAxis], m_graduations, y))
    {
        // Position 1 is the top row.
        const auto Y = [height](float p) { return height - 1 - PixelOf(p, height); };
        row(*origin, Y(y.origin));
        DrawWalk(
            y, y.step, -y.Margin(), 1, Y, [](int32_t at) { return at >= 0; }, row, *grid, *subdivision);
        DrawWalk(
            y, -y.step, 1.0f + y.Margin(), -1, Y, [height](int32_t at) { return at < height; }, row, *grid,
            *subdivision);
    }

    // The x origin lies on top of every other line.
    if (xLines)
    {
        column(*origin, PixelOf(x.origin, width));
    }
    context.RestoreState(saved);
}
