#pragma once

class CValueScale;
class INonModifiableSurface;
class INotifier;

/** A surface z = f(x, y) seen through one value scale per axis: what the colour-map plot draws. */
class ISurfaceBinding
{
public:
    virtual CValueScale& GetXScale() = 0;
    virtual CValueScale& GetYScale() = 0;
    /** The colour axis. */
    virtual CValueScale& GetZScale() = 0;
    /**
     * The z position of the surface at an x and a y position: the surface's
     * function at the two scales' values, through the z scale. 0 without a
     * surface.
     */
    virtual float GetZPosition(float x, float y, bool clamp) = 0;
    /** The three scales back to their descriptions' natural positions counts. */
    virtual void ResetPositionsCounts() = 0;
    /** The surface's value or a scale's mapping changed. */
    virtual INotifier* GetChangeNotifier() = 0;
    virtual INotifier* GetMappingChangeNotifier() = 0;
    virtual INotifier* GetZoomChangeNotifier() = 0;
    virtual INonModifiableSurface* GetSurface() const = 0;
    virtual ~ISurfaceBinding() = default;
};
