#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawable.h"

#include <memory>

class ISurfaceBinding;

/**
 * A bound surface as a colour map: x to the right, y upwards, and z (its
 * position on the z scale, clamped to 0..1) choosing a colour between the
 * low and the high colour, interpolated in hue, saturation and value. The
 * surface is sampled `sample rate` times per pixel in each direction, or
 * once per position of a discrete x or y scale, and the samples are
 * stretched over the whole drawable. The binding is not owned and outlives
 * the drawable. GUI thread only.
 */
class CSurfaceColormapDrawable : public CGUIDrawable
{
public:
    /** More samples per pixel than that cannot be seen. */
    static constexpr float kMaxSampleRate = 4.0f;
    /** The most samples along either axis, also for a discrete scale: 2048 × 2048 at most per paint. */
    static constexpr int32_t kMaxSamples = 2048;

    /** Black to white, one sample per pixel. */
    explicit CSurfaceColormapDrawable(ISurfaceBinding& binding);
    ~CSurfaceColormapDrawable() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return false; }

    /** The colour of z position 0. */
    void SetLowColor(const SRGBColor& colour);
    const SRGBColor& GetLowColor() const { return m_low; }
    /** The colour of z position 1. */
    void SetHighColor(const SRGBColor& colour);
    const SRGBColor& GetHighColor() const { return m_high; }
    /** Samples per pixel in each direction, bounded to 0..kMaxSampleRate; NaN gives 1. */
    void SetSampleRate(float rate);
    float GetSampleRate() const { return m_sampleRate; }
    /** Kept for the skin's property; the map is drawn the same either way. */
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }

    /** The samples of the next paint along x and y. */
    int32_t GetXSamplesCount() const;
    int32_t GetYSamplesCount() const;
    /** The bitmap the samples are written into (none before the first paint). */
    const IGUIBitmap* GetSampleBitmap() const { return m_samples.get(); }

    /** Notified when the size or the binding's zoom changes: what the zoom pushes out of view. */
    INotifier& GetExtentNotifier() { return m_extentChanged; }

private:
    struct SHsv
    {
        float hue = 0.0f;
        float saturation = 0.0f;
        float value = 0.0f;
    };

    int32_t SamplesCount(float windowPositions, int32_t pixels) const;
    void OnExtentChange() { m_extentChanged.Trigger(); }

    ISurfaceBinding& m_binding;
    SRGBColor m_low;
    SRGBColor m_high{255, 255, 255};
    CListenerList m_extentChanged;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = true;
    SHsv m_lowHsv;
    SHsv m_highHsv{0.0f, 0.0f, 255.0f};
    /** One pixel per sample, in its top-left corner; grown when needed, kept between paints. */
    std::unique_ptr<CGUIDIBSection> m_samples;
    TMemberCallback<CSurfaceColormapDrawable> m_onExtent{this, &CSurfaceColormapDrawable::OnExtentChange};
};
