// Repaints per second of the graph widgets' drawables: an equalizer's
// response curve (nine biquad sections, multiplied and taken to dB, sampled
// once per pixel across 600 pixels) and a 400 × 200 colour map sampled once
// per pixel. "items_per_second" counts whole repaints.

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/CCurveBinding.h"
#include "gui/widgets/CCurveGraphDrawable.h"
#include "gui/widgets/CSurfaceBinding.h"
#include "gui/widgets/CSurfaceColormapDrawable.h"
#include "params/CCurve.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "params/CParamInfo.h"
#include "params/CSurface.h"
#include "params/I2ParamsFunction.h"
#include "params/TParamFunction.h"
#include "plugin/dsp/filters/CBiquadGain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{

constexpr double kSampleRate = 48000.0;

/**
 * A peak section at `centre` Hz in the sections' convention:
 * (c0 + c1 z^-1 + c2 z^-2) / (1 - c3 z^-1 - c4 z^-2).
 */
void DesignPeak(CBiquadGain& section, double centre, double gainDb, double q)
{
    // This is the square root of the linear gain, as it scales the numerator up and the
    // denominator down. For 6 dB it is about 1.41, and the two effects multiply to about 2 at the
    // centre.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * M_PI * centre / kSampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    // The last two coefficients carry flipped signs because this convention subtracts the feedback
    // terms in the denominator.
    const double coefficients[5] = {(1.0 + alpha * a) / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha * a) / a0,
                                    2.0 * std::cos(w0) / a0, -(1.0 - alpha / a) / a0};
    section.SetCoefficients(coefficients);
    // The coefficients hold only for the rate they were designed at, so the section must be told
    // the same one.
    section.SetInvSampleRate(1.0 / kSampleRate);
}

/** Nine bands of an equalizer and their joint response in dB, as a curve over 20 Hz .. 20 kHz and ±24 dB. */
struct SEqualizerCurve
{
    SEqualizerCurve()
    {
        const std::array<double, 9> centres = {40.0,   90.0,   200.0,  450.0,  1000.0,
                                               2200.0, 4800.0, 9000.0, 15000.0};
        for (size_t i = 0; i < sections.size(); ++i)
        {
            // Each section is designed before its address goes to the product. Even bands boost by
            // 6 dB and odd ones cut by 4 dB, so none of the nine is flat.
            DesignPeak(sections[i], centres[i], i % 2 == 0 ? 6.0 : -4.0, 1.4);
            product.SetAt(static_cast<int32_t>(i), &sections[i]);
        }
        // The conversion to dB follows the product, so the sections' gains add up in dB: +6 and -4
        // at one frequency would make +2.
        decibels.SetAt(0, &product);
        decibels.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
        curve.GetCurveInfo().GetXAxis().CopyFrom(
            CParamInfo("Frequency", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz"));
        curve.GetCurveInfo().GetYAxis().CopyFrom(
            CParamInfo("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB"));
        curve.SetValue(&decibels);
    }

    // The members are declared from the sections up to the curve. Destruction runs in reverse, so
    // whatever refers to another member goes before it.
    std::array<CBiquadGain, 9> sections;
    // The slot count must match the size of `sections`, since the constructor fills one slot for
    // each.
    CParamFunctionsProduct product{9};
    CParamFunctionsComposition decibels{2};
    CCurve curve;
};

void ResponseCurveRepaint(benchmark::State& state)
{
    constexpr int kWidth = 600;
    constexpr int kHeight = 200;
    SEqualizerCurve equalizer;
    CCurveBinding binding;
    binding.SetCurve(&equalizer.curve);
    // Equal steps in pixels then multiply the frequency by equal factors. Over 600 pixels the
    // three decades from 20 Hz to 20 kHz take 200 pixels each.
    binding.GetXScale().SetExponential(true);
    CCurveGraphDrawable graph(binding);
    graph.SetAntiAlias(true);
    graph.SetColor(SRGBColor{250, 180, 40});
    graph.SetSize(SGUISize{kWidth, kHeight});
    CGUIDIBSection surface(SGUISize{kWidth, kHeight}, 32);
    std::unique_ptr<IGUIDrawContext> context(surface.CreateDrawContext(nullptr));
    for (auto _ : state)
    {
        // Anti-aliased edges blend with what is already there, so the surface is wiped before
        // every repaint. The fill is therefore part of the measured time.
        context->FillRect(SGUIRect{0, 0, kWidth, kHeight}, SRGBColor{24, 30, 38});
        graph.Draw(*context, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ResponseCurveRepaint);

/** A level over time and frequency: a few moving ridges, as a spectrogram shows them. */
class CRidges : public I2ParamsFunction
{
public:
    float GetValue(float x, float y) const override
    {
        // The two waves add at most ±0.25 each to 0.5, which keeps the level within the 0 to 1
        // range of the Z axis.
        return 0.5f + 0.25f * std::sin(x * 0.05f + y * 0.003f) + 0.25f * std::cos(y * 0.0011f - x * 0.02f);
    }
    // The class has no data, so a new object is as good as a copy, and Write and Read succeed
    // without touching the archive.
    I2ParamsFunction* Clone() const override { return new CRidges; }
    const char* GetClassID() const override { return "{bench-ridges}"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
};

void ColormapRepaint(benchmark::State& state)
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 200;
    CRidges ridges;
    CSurface surface;
    surface.GetSurfaceInfo().GetXAxis().CopyFrom(CParamInfo("Time", ParamTypeReal, 0.0f, 100.0f, 0.0f, "s"));
    surface.GetSurfaceInfo().GetYAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 20.0f, 20000.0f, 20.0f, "Hz"));
    surface.GetSurfaceInfo().GetZAxis().CopyFrom(CParamInfo("Level", ParamTypeReal, 0.0f, 1.0f, 0.0f));
    surface.SetValue(&ridges);
    CSurfaceBinding binding;
    binding.SetSurface(&surface);
    // The frequency axis spans three decades, so it is spaced by ratio like the curve's.
    binding.GetYScale().SetExponential(true);
    CSurfaceColormapDrawable map(binding);
    map.SetLowColor(SRGBColor{0, 0, 80});
    map.SetHighColor(SRGBColor{255, 220, 0});
    map.SetSize(SGUISize{kWidth, kHeight});
    CGUIDIBSection target(SGUISize{kWidth, kHeight}, 32);
    std::unique_ptr<IGUIDrawContext> context(target.CreateDrawContext(nullptr));
    for (auto _ : state)
    {
        // No fill comes first: the map has the size of the target, and each repaint takes 80,000
        // samples of the surface.
        map.Draw(*context, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ColormapRepaint);

} // namespace
