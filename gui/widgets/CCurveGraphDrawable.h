#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawable.h"

#include <memory>
#include <vector>

class ICurveBinding;

/**
 * The graph of a bound curve: a line through its samples, or a bar per
 * sample from the y axis's default value (0 dB on a gain axis), drawn over
 * whatever the target already holds, in the pen style (anti-aliased lines
 * are one pixel wide). It samples the curve `sample
 * rate` times per pixel of width, or once per position of a discrete x
 * scale. A sample the curve cannot give (NaN, infinite, far out of range)
 * is drawn at the edge of the axis it leaves. On a target without pixel
 * memory an anti-aliased graph is drawn over an offscreen copy of what its
 * samples reach, and copied back. The binding
 * is not owned and outlives the drawable. GUI thread only.
 */
class CCurveGraphDrawable : public CGUIDrawable
{
public:
    enum class EGraphStyle : int32_t
    {
        Line = 0,
        Bars = 1,
    };

    /** More samples per pixel than that cannot be seen. */
    static constexpr float kMaxSampleRate = 16.0f;
    /** The most samples one paint takes, also for a discrete x scale. */
    static constexpr float kMaxSamples = 65536.0f;
    /** The samples are copied over in runs of at least so many, and in no more runs than that. */
    static constexpr int32_t kSamplesPerReach = 16;
    static constexpr int32_t kMaxReaches = 32;

    /** A black, solid, anti-aliased line, one sample per pixel, not clamped. */
    explicit CCurveGraphDrawable(ICurveBinding& binding);
    ~CCurveGraphDrawable() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** Within two pixels of the line, or on a bar. */
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override { return true; }

    void SetColor(const SRGBColor& colour);
    const SRGBColor& GetColor() const { return m_colour; }
    /** 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (any other counts as solid). */
    void SetPenStyle(int32_t style);
    int32_t GetPenStyle() const { return m_penStyle; }
    void SetGraphStyle(EGraphStyle style);
    EGraphStyle GetGraphStyle() const { return m_graphStyle; }
    /** Samples per pixel of width, bounded to 0..kMaxSampleRate; NaN gives 1. */
    void SetSampleRate(float rate);
    float GetSampleRate() const { return m_sampleRate; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    /** Samples whose positions leave 0..1 are drawn at the edge instead of beyond it. */
    void SetClamp(bool clamp) { m_clamp = clamp; }
    bool IsClamp() const { return m_clamp; }

    /** Notified when the size or the binding's zoom changes: what the zoom pushes out of view. */
    INotifier& GetExtentNotifier() { return m_extentChanged; }

private:
    /** The number of samples: W × sample rate, or the x scale's discrete positions, bounded. */
    float SampleCount() const;
    /**
     * The positions of the `count` samples of n, kept for drawing them, and the boxes that drawing runs
     * of them stays inside; the box (in the drawable's coordinates) of them all.
     */
    SGUIRect Sample(int32_t count, float n);
    /** The position the bars grow from, on the y axis's 0..1. */
    float BarBase();
    /** That position as the whole pixel a bar without anti-aliasing starts on. */
    int32_t BarBaseLine(float base) const;
    /** The sampled graph into a context with pixel memory (or, slowly, any other). */
    void DrawGraph(IGUIDrawContext& context, int32_t count);
    void DrawLines(IGUIDrawContext& context, int32_t count);
    void DrawBars(IGUIDrawContext& context, int32_t count);
    /** The y position at sample i of n, made drawable. */
    float SampleAt(int32_t i, float n);
    void OnExtentChange() { m_extentChanged.Trigger(); }

    ICurveBinding& m_binding;
    SRGBColor m_colour;
    int32_t m_penStyle = 0;
    EGraphStyle m_graphStyle = EGraphStyle::Line;
    CListenerList m_extentChanged;
    bool m_clamp = false;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = true;
    /** For targets without pixel memory; made when first needed. */
    std::unique_ptr<CGUIDIBSection> m_offscreen;
    /** The positions of one paint, kept so that a repaint allocates nothing. */
    std::vector<SGUIFloatPoint> m_floatPoints;
    std::vector<SGUIPoint> m_points;
    /** The boxes that the runs of samples of one paint reach, in the drawable's coordinates. */
    std::vector<SGUIRect> m_reach;
    TMemberCallback<CCurveGraphDrawable> m_onExtent{this, &CCurveGraphDrawable::OnExtentChange};
};
