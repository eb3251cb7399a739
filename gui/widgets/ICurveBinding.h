#pragma once

#include <cstdint>

class CValueScale;
class INonModifiableCurve;
class INotifier;

/** Where the scales and the grid of a curve take the mouse. */
enum class ECurveHitTest : int32_t
{
    /** Everywhere in the widget. */
    Everywhere,
    /**
     * Only in a band two pixels high at the row of the curve's clamped y position, looked up at the x
     * position of the point's column (of its row for the y scale).
     */
    CurveBand,
};

/** How the scales and the grid of a curve count the graduations of an axis. */
enum class ECurveGraduations : int32_t
{
    /**
     * An axis draws when it shows more than one position; a continuous axis counts a position per
     * pixel along it (a ruler: per pixel of its width, whatever its orientation).
     */
    MoreThanOne,
    /**
     * An axis draws only when it shows at least two positions; a continuous axis counts a position per
     * pixel along it, a vertical ruler its height.
     */
    AtLeastTwo,
};

/**
 * A curve y = f(x) seen through one value scale per axis: what the curve
 * graph, its grid and its rulers share, so that zooming or reshaping an axis
 * moves them together.
 */
class ICurveBinding
{
public:
    /** Follows `curve` (not owned; null: none) and points the scales at its axes. */
    virtual void SetCurve(INonModifiableCurve* curve) = 0;
    /** The x axis runs from bottom to top and values extend to the right. */
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual CValueScale& GetXScale() = 0;
    virtual CValueScale& GetYScale() = 0;
    virtual INonModifiableCurve* GetCurve() const = 0;
    /**
     * The y position of the curve at an x position: the curve's function at
     * the x scale's value, through the y scale. 0 without a curve.
     */
    virtual float GetYPosition(float x, bool clamp) = 0;
    /** Both scales back to their descriptions' natural positions counts. */
    virtual void ResetPositionsCounts() = 0;
    /** The curve's value or either scale's mapping changed. */
    virtual INotifier* GetChangeNotifier() = 0;
    /** Either scale's mapping (or the orientation) changed. */
    virtual INotifier* GetMappingChangeNotifier() = 0;
    /** Either scale's zoom changed. */
    virtual INotifier* GetZoomChangeNotifier() = 0;
    virtual ~ICurveBinding() = default;
};
