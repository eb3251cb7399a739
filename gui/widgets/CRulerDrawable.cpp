/*
 * Draws the values of a scale as text labels along a horizontal or vertical ruler. Draw starts at
 * the scale's default position and walks outward in both directions; DrawLabel reuses a single
 * parameter, formatter and label for each value. Changes of the scale, text or settings request a
 * repaint, except for the text changes that drawing itself causes.
 */
#include "gui/widgets/CRulerDrawable.h"

#include "core/INotifier.h"
#include "gui/draw/IFont.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/detail/CurveBand.h"
#include "gui/widgets/detail/Graduations.h"
#include "params/IParamInfo.h"
#include "params/IValueScale.h"

#include "platform/WinGdi.h"

using widgets_detail::BoundPixel;
using widgets_detail::GraduationCount;
using widgets_detail::Trunc;
using widgets_detail::WalkGraduations;

namespace
{
/** Gives the label parameter the scale's description; the formatter chooses its number format from it. */
INonModifiableParam* Described(CParameter& parameter, IValueScale& scale)
{
    // Without a description the label parameter keeps the one it has.
    if (scale.GetParamInfo() != nullptr)
    {
        parameter.GetModifiableInfo().CopyFrom(*scale.GetParamInfo());
    }
    return &parameter;
}
} // namespace

// Described writes to m_labelValue while the members are being initialised, so m_labelValue must
// be declared before m_formatter.
CRulerDrawable::CRulerDrawable(IValueScale& scale)
    : m_scale(scale), m_formatter(Described(m_labelValue, scale)), m_text(m_formatter), m_label(m_text)
{
    m_label.SetTransparentBackground(true);
    m_scale.GetChangeNotifier()->AddListener(&m_onScaleChange);
    m_formatter.GetChangeNotifier()->AddListener(&m_onTextChange);
}

CRulerDrawable::~CRulerDrawable()
{
    m_formatter.GetChangeNotifier()->RemoveListener(&m_onTextChange);
    m_scale.GetChangeNotifier()->RemoveListener(&m_onScaleChange);
}

void CRulerDrawable::OnScaleChange()
{
    Described(m_labelValue, m_scale);
    // The unit or the formatter of the description may have changed while the label's value did not.
    m_formatter.Redraw();
    TriggerRedraw();
}

void CRulerDrawable::OnTextChange()
{
    // DrawLabel changes the text for each label; without this flag, painting would keep requesting
    // further repaints.
    if (!m_drawing)
    {
        TriggerRedraw();
    }
}

bool CRulerDrawable::HitTest(const SGUIPoint& point)
{
    if (m_band == nullptr)
    {
        return true;
    }
    const SGUISize size = GetSize();
    const float x = m_orientation == Vertical ? widgets_detail::BandPosition(point.y, size.height)
                                              : widgets_detail::BandPosition(point.x, size.width);
    return widgets_detail::HitsCurveBand(*m_band, x, point.y, size.height);
}

// Like the setters for orientation, margin, centring and text colour, it requests a repaint only
// when the value differs.
void CRulerDrawable::SetGraduations(ECurveGraduations rule)
{
    if (rule != m_graduations)
    {
        m_graduations = rule;
        TriggerRedraw();
    }
}

void CRulerDrawable::SetOrientation(EOrientation orientation)
{
    if (orientation != m_orientation)
    {
        m_orientation = orientation;
        TriggerRedraw();
    }
}

void CRulerDrawable::SetMargin(int32_t margin)
{
    // Far beyond any widget, and small enough that the pixel sums cannot overflow.
    constexpr int32_t kLimit = 1 << 24;
    margin = margin < -kLimit ? -kLimit : (margin > kLimit ? kLimit : margin);
    if (margin != m_margin)
    {
        m_margin = margin;
        TriggerRedraw();
    }
}

void CRulerDrawable::SetCenterLabels(bool centre)
{
    if (centre != m_centerLabels)
    {
        m_centerLabels = centre;
        TriggerRedraw();
    }
}

// Null selects the default GUI font. No comparison is made here, so each call requests a repaint.
void CRulerDrawable::SetFont(const IFont* font)
{
    if (font != nullptr)
    {
        m_label.GetFont().CopyFrom(*font);
    }
    else
    {
        m_label.GetFont().Attach(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    TriggerRedraw();
}

void CRulerDrawable::SetTextColor(const SRGBColor& colour)
{
    if (colour != m_textColour)
    {
        m_textColour = colour;
        m_label.SetTextColor(colour);
        TriggerRedraw();
    }
}

void CRulerDrawable::Draw(IGUIDrawContext& context, const SGUIRect*)
{
    const SGUISize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
    {
        return;
    }
    // Only the AtLeastTwo rule counts a vertical ruler's graduations over its height; in the other
    // cases the width is used.
    const bool alongHeight = m_graduations == ECurveGraduations::AtLeastTwo && m_orientation == Vertical;
    const float n = GraduationCount(m_scale, alongHeight ? size.height : size.width);
    const float origin = m_scale.GetDefaultPosition(false);
    if (!widgets_detail::HasGraduations(n, m_graduations) || !std::isfinite(origin))
    {
        return;
    }
    // n labels enclose n - 1 intervals: n = 11 gives a step of 0.1.
    const float step = 1.0f / (n - 1.0f);
    // A width of 121 with margin 10 gives 121 - 20 - 1 = 100, so positions 0 and 1 fall on x = 10
    // and x = 110, equally far from the first and last pixel.
    const int32_t length = (m_orientation == Vertical ? size.height : size.width) - 2 * m_margin - 1;
    const int32_t maxSteps = 4 * Trunc(n) + 16;
    m_drawing = true;
    // The label sizes itself to each new text; the first may be the text it already holds.
    m_label.AutoSize();
    DrawLabel(context, origin, length);
    // At most one label per pixel: graduations denser than the pixels would only draw texts over each other.
    const auto along = [length](float p) { return BoundPixel(Trunc(p * static_cast<float>(length) + 0.5f)); };
    // Starts at the origin's pixel because that label is drawn already.
    int32_t last = along(origin);
    const auto drawOnce = [&](float p)
    {
        if (along(p) != last)
        {
            last = along(p);
            DrawLabel(context, p, length);
        }
    };
    // Labels more than a ruler's length beyond either end cannot reach into it.
    WalkGraduations(
        origin, step, -1.0f, maxSteps, [step](float p) { return p <= 1.0f + step / 2.0f; }, drawOnce);
    // Set back to the origin, since the first walk left it at the far end and the second starts
    // from the origin again.
    last = along(origin);
    // The half step of tolerance at both ends keeps a label that rounding has pushed just past 0
    // or 1: with a step of 0.1, -0.00001 still passes and -0.1 does not.
    WalkGraduations(
        origin, -step, 2.0f, maxSteps, [step](float p) { return p >= -step / 2.0f; }, drawOnce);
    m_drawing = false;
}

void CRulerDrawable::DrawLabel(IGUIDrawContext& context, float position, int32_t length)
{
    // Must precede the GetSize call on the label, which resizes to the new text; the placement
    // below depends on that size.
    m_labelValue.SetValue(m_scale.ValueFromPosition(position));
    const SGUISize size = GetSize();
    const SGUISize label = m_label.GetSize();
    const int32_t along = BoundPixel(Trunc(position * static_cast<float>(length) + 0.5f));
    SGUIPoint at;
    if (m_orientation == Vertical)
    {
        at.x = size.width - label.width - 1;
        // Subtracted because y grows downwards while positions grow upwards: with height 121,
        // margin 10, length 100 and a centred label 12 high, position 0 gives y = 105 and position
        // 1 gives y = 5.
        at.y = size.height - along - m_margin - (m_centerLabels ? label.height / 2 : 0);
    }
    else
    {
        at.x = along + m_margin - (m_centerLabels ? label.width / 2 : 0);
        at.y = 0;
    }
    context.OffsetOrigin(at);
    m_label.Draw(context, nullptr);
    // Undoes the shift, so that the next label is placed from the same origin.
    context.OffsetOrigin(SGUIPoint{-at.x, -at.y});
}
