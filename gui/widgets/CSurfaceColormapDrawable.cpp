/*
 * Paints a surface by sampling it into a 32-bit bitmap and stretching the samples over the
 * drawable. Each Draw settles the sample counts from the scales, the size and the sample rate,
 * reuses or replaces the kept bitmap, and asks the binding for a z position per sample, which is
 * blended between two HSV colours. The setters trigger a redraw only on a real change, and size
 * and zoom changes are merged into one extent notification.
 */
#include "gui/widgets/CSurfaceColormapDrawable.h"

#include "core/INotifier.h"
#include "gui/draw/HsvColor.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/ISurfaceBinding.h"
#include "gui/widgets/detail/Graduations.h"
#include "params/CValueScale.h"

#include <algorithm>
#include <cmath>

using widgets_detail::Trunc;

CSurfaceColormapDrawable::CSurfaceColormapDrawable(ISurfaceBinding& binding) : m_binding(binding)
{
    GetSizeNotifier().AddListener(&m_onExtent);
    m_binding.GetZoomChangeNotifier()->AddListener(&m_onExtent);
}

CSurfaceColormapDrawable::~CSurfaceColormapDrawable()
{
    m_binding.GetZoomChangeNotifier()->RemoveListener(&m_onExtent);
    GetSizeNotifier().RemoveListener(&m_onExtent);
}

void CSurfaceColormapDrawable::SetLowColor(const SRGBColor& colour)
{
    if (colour != m_low)
    {
        m_low = colour;
        // Converted here once, since Draw blends the HSV form for every sample; m_low and m_lowHsv
        // must change together.
        RgbToHsv(colour, m_lowHsv.hue, m_lowHsv.saturation, m_lowHsv.value);
        TriggerRedraw();
    }
}

void CSurfaceColormapDrawable::SetHighColor(const SRGBColor& colour)
{
    if (colour != m_high)
    {
        m_high = colour;
        RgbToHsv(colour, m_highHsv.hue, m_highHsv.saturation, m_highHsv.value);
        TriggerRedraw();
    }
}

void CSurfaceColormapDrawable::SetSampleRate(float rate)
{
    // A skin's sample rate becomes samples and bitmap memory per paint: bounded before any use.
    if (std::isnan(rate))
    {
        // NaN fails both comparisons below, so it would pass the bounds and also differ from any
        // stored rate.
        rate = 1.0f;
    }
    // A rate of 0 is allowed: a scale counted by pixels then has no samples and Draw fills with
    // the low colour.
    rate = rate < 0.0f ? 0.0f : (rate > kMaxSampleRate ? kMaxSampleRate : rate);
    if (rate != m_sampleRate)
    {
        m_sampleRate = rate;
        TriggerRedraw();
    }
}

void CSurfaceColormapDrawable::SetAntiAlias(bool antiAlias)
{
    if (antiAlias != m_antiAlias)
    {
        m_antiAlias = antiAlias;
        TriggerRedraw();
    }
}

int32_t CSurfaceColormapDrawable::SamplesCount(float windowPositions, int32_t pixels) const
{
    // A positions count of exactly -1 selects the pixel rule: 300 pixels at rate 1.5 give 450
    // samples. Any other count is rounded, so 12.6 gives 13, and the sample rate has no part in
    // it.
    const int32_t count = windowPositions != -1.0f ? Trunc(windowPositions + 0.5f)
                                                   : Trunc(static_cast<float>(pixels) * m_sampleRate);
    return count < 0 ? 0 : std::min(count, kMaxSamples);
}

int32_t CSurfaceColormapDrawable::GetXSamplesCount() const
{
    return SamplesCount(m_binding.GetXScale().GetWindowPositionsCount(), GetSize().width);
}

int32_t CSurfaceColormapDrawable::GetYSamplesCount() const
{
    return SamplesCount(m_binding.GetYScale().GetWindowPositionsCount(), GetSize().height);
}

void CSurfaceColormapDrawable::Draw(IGUIDrawContext& context, const SGUIRect*)
{
    const SGUISize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
    {
        return;
    }
    const int32_t nx = GetXSamplesCount();
    const int32_t ny = GetYSamplesCount();
    // Two samples per axis are the least that work, as the steps below divide by the count minus
    // one.
    if (nx <= 1 || ny <= 1)
    {
        // Nothing sampled: the colour of the lowest z.
        context.FillRect(SGUIRect{0, 0, size.width, size.height}, m_low);
        return;
    }
    // The bitmap is at least as large as the plot, so a repaint at the same sizes makes nothing new; a
    // plot larger than the most samples counts no more than that, which bounds its memory.
    const int32_t width = std::max(std::min(size.width, kMaxSamples), nx);
    const int32_t height = std::max(std::min(size.height, kMaxSamples), ny);
    const SGUISize held = m_samples != nullptr ? m_samples->GetSize() : SGUISize{};
    // Being short in one direction is enough to replace the bitmap, and the new one takes the size
    // needed now.
    if (held.width < width || held.height < height)
    {
        m_samples = std::make_unique<CGUIDIBSection>(SGUISize{width, height}, 32);
    }
    auto* bits = static_cast<uint32_t*>(m_samples->GetBits());
    if (bits == nullptr)
    {
        return;
    }
    // The kept bitmap may exceed the samples, so rows are addressed by its own size. With height
    // 10 and ny 4, the bottom sample row is memory row 6, which is row 3 from the top.
    const SGUISize bitmap = m_samples->GetSize();
    // Dividing by the count minus one puts the first sample at position 0 and the last at 1: five
    // samples step by 0.25.
    const float xStep = 1.0f / static_cast<float>(nx - 1);
    const float yStep = 1.0f / static_cast<float>(ny - 1);
    for (int32_t k = 0; k < ny; ++k)
    {
        // Sample row k counted from the bottom is top-down row ny − 1 − k, memory row height − ny + k.
        uint32_t* row =
            bits + static_cast<size_t>(bitmap.height - ny + k) * static_cast<size_t>(bitmap.width);
        const float y = static_cast<float>(k) * yStep;
        for (int32_t c = 0; c < nx; ++c)
        {
            // Clamping keeps z within 0..1, so the blend stays between both colours. Hue is
            // blended linearly, without wrapping round the colour circle. From black to white, z
            // 0.25 gives the value 63.75.
            const float z = m_binding.GetZPosition(static_cast<float>(c) * xStep, y, true);
            SRGBColor colour;
            HsvToRgb(colour, m_lowHsv.hue + z * (m_highHsv.hue - m_lowHsv.hue),
                     m_lowHsv.saturation + z * (m_highHsv.saturation - m_lowHsv.saturation),
                     m_lowHsv.value + z * (m_highHsv.value - m_lowHsv.value));
            // The pixel is laid out as 0x00RRGGBB, with the top byte left 0.
            row[c] = static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 |
                     colour.blue;
        }
    }
    std::unique_ptr<IGUIDrawContext> source(m_samples->CreateDrawContext(&context));
    if (source != nullptr)
    {
        // Reads only the nx by ny corner just written; pixels left from a larger earlier paint are
        // never shown.
        context.StretchBlitFrom(*source, SGUIRect{0, 0, nx, ny}, SGUIRect{0, 0, size.width, size.height});
    }
}
