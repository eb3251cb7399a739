#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CGUIDrawable.h"
#include "gui/widgets/ICurveBinding.h"

class IValueScale;

/**
 * The lines of a grid over two value scales: a grid line at every position
 * step of each scale, counted outward from the scale's default position,
 * subdivision lines between them and an origin line at each default
 * position, on top of the others. Continuous scales step one pixel. Lines
 * only: what lies below shows between them. A paint draws at most one grid
 * line per pixel of each axis, and no subdivisions closer than two pixels,
 * so it costs no more than filling the widget, whatever the counts. It asks for a repaint when a
 * scale's mapping or zoom changes, its size changes or a setting changes.
 * Neither scale is owned; both outlive the drawable. GUI thread only.
 */
class CGridDrawable : public CGUIDrawable
{
public:
    enum EAxis : int32_t
    {
        XAxis = 0,
        YAxis = 1,
    };

    /** Black solid pens and no subdivisions until set. */
    CGridDrawable(IValueScale& xScale, IValueScale& yScale);
    ~CGridDrawable() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** Everywhere, or only along the curve of the band rule's binding (see SetCurveBand). */
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override { return true; }

    /**
     * Hits only in the band around the curve (ECurveHitTest::CurveBand), the x position taken along the
     * width; null hits everywhere. Not owned; it outlives the drawable.
     */
    void SetCurveBand(ICurveBinding* binding) { m_band = binding; }
    /** When an axis has lines at all (ECurveGraduations::MoreThanOne at first). */
    void SetGraduations(ECurveGraduations rule);
    ECurveGraduations GetGraduations() const { return m_graduations; }

    /** Pen styles 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; any other counts as solid. */
    void SetGridPen(const SRGBColor& colour, int32_t style);
    void SetOriginPen(const SRGBColor& colour, int32_t style);
    void SetSubdivisionPen(const SRGBColor& colour, int32_t style);
    /** Lines between two neighbouring grid lines of the axis; bounded to 0..kMaxSubdivisions. */
    void SetSubdivisionCount(EAxis axis, int32_t count);

    const SRGBColor& GetGridColor() const { return m_grid.colour; }
    int32_t GetGridStyle() const { return m_grid.style; }
    const SRGBColor& GetOriginColor() const { return m_origin.colour; }
    int32_t GetOriginStyle() const { return m_origin.style; }
    const SRGBColor& GetSubdivisionColor() const { return m_subdivision.colour; }
    int32_t GetSubdivisionStyle() const { return m_subdivision.style; }
    int32_t GetSubdivisionCount(EAxis axis) const { return m_subdivisions[axis]; }

    /** More subdivisions than that would be closer than a pixel on any widget. */
    static constexpr int32_t kMaxSubdivisions = 1024;

private:
    struct SPen
    {
        SRGBColor colour;
        int32_t style = 0;
    };

    void SetPen(SPen& pen, const SRGBColor& colour, int32_t style);
    void OnChange() { TriggerRedraw(); }

    IValueScale& m_xScale;
    IValueScale& m_yScale;
    SPen m_grid;
    SPen m_origin;
    SPen m_subdivision;
    int32_t m_subdivisions[2] = {0, 0};
    ICurveBinding* m_band = nullptr;
    ECurveGraduations m_graduations = ECurveGraduations::MoreThanOne;
    TMemberCallback<CGridDrawable> m_onChange{this, &CGridDrawable::OnChange};
};
