#pragma once

#include <cstdint>

class INotifier;
class IParamFunction;
class IParamInfo;

/**
 * The mapping between a described value and a normalised position (0..1, the
 * coordinate in which widgets draw and edit): response functions, reverse,
 * exponential spreading, discrete positions and a zoom window with an offset.
 */
class IValueScale
{
public:
    virtual IParamInfo* GetParamInfo() = 0;
    /** Neither function is owned; both must outlive the scale or be replaced. Null stands for Identity. */
    virtual void SetResponseFunctions(IParamFunction* forward, IParamFunction* inverse) = 0;
    /** One of the thirteen response curves; 3, 6, 9 and numbers outside 0..12 give Identity. */
    virtual void SetResponseCurve(int32_t curve) = 0;
    virtual void SetExponential(bool exponential) = 0;
    /** Values below 1 are stored as 1. */
    virtual void SetZoom(float zoom) = 0;
    virtual float GetZoom() const = 0;
    /** Where the visible window sits in the zoomed range: 0 at the start, 1 at the end (not clamped). */
    virtual void SetOffset(float offset) = 0;
    virtual float GetOffset() const = 0;
    /** Whether the positions count covers the whole range (true) or the visible window (false). */
    virtual void SetZoomPositions(bool zoomPositions) = 0;
    virtual bool GetZoomPositions() const = 0;
    /** -1 is continuous; other kinds than real are limited to their natural count. */
    virtual void SetPositionsCount(int32_t count) = 0;
    virtual int32_t GetScalePositionsCount() const = 0;
    virtual float GetWindowPositionsCount() const = 0;
    virtual void ResetPositionsCount() = 0;
    virtual float GetDefaultPosition(bool clamp) = 0;
    virtual float PositionFromValue(float value, bool clamp) = 0;
    virtual float ValueFromPosition(float position) = 0;
    /** Notified after any change of the mapping. */
    virtual INotifier* GetChangeNotifier() = 0;
    /** Notified when the zoom changes (before the change notifier). */
    virtual INotifier* GetZoomChangeNotifier() = 0;
    virtual ~IValueScale() = default;
};

/** IValueScale whose change notifier is reached through GetScaleChangeNotifier (see CBoolStateBase). */
class CValueScaleBase : public IValueScale
{
public:
    INotifier* GetChangeNotifier() final { return GetScaleChangeNotifier(); }

protected:
    virtual INotifier* GetScaleChangeNotifier() = 0;
};
