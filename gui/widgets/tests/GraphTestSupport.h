#pragma once

// What the grid, ruler, colour scale, curve and surface tests share:
// functions that count their evaluations, the magnitude of a peak biquad
// worked out from its formula, pictures drawn into 32-bit sections, and the
// comparison with committed PNG snapshots.

#include "core/IListener.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"
#include "params/I2ParamsFunction.h"
#include "params/IParamFunction.h"
#include "platform/headless/driver/Headless.h"

#include <functional>
#include <memory>
#include <string>

namespace graph_test
{

/** Appends its tag to a shared log on every notification, to show which notifiers fired in which order. */
class CTagListener : public IListener
{
public:
    CTagListener(std::string* log, const char* tag) : m_log(log), m_tag(tag) {}
    void OnNotify() override { *m_log += m_tag; }

private:
    std::string* m_log;
    const char* m_tag;
};

/** A function given by a lambda that counts its evaluations in a counter shared with its clones. */
class CCountingFunction : public IParamFunction
{
public:
    CCountingFunction(std::function<float(float)> f, int* evaluations)
        : m_f(std::move(f)), m_count(evaluations)
    {
    }
    float GetValue(float x) const override
    {
        ++*m_count;
        return m_f(x);
    }
    IParamFunction* Clone() const override { return new CCountingFunction(m_f, m_count); }
    const char* GetClassID() const override { return "{graph-test-counting-function}"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    std::function<float(float)> m_f;
    int* m_count;
};

/** The same for a function of two values. */
class CCounting2Function : public I2ParamsFunction
{
public:
    CCounting2Function(std::function<float(float, float)> f, int* evaluations)
        : m_f(std::move(f)), m_count(evaluations)
    {
    }
    float GetValue(float x, float y) const override
    {
        ++*m_count;
        return m_f(x, y);
    }
    I2ParamsFunction* Clone() const override { return new CCounting2Function(m_f, m_count); }
    const char* GetClassID() const override { return "{graph-test-counting-2-function}"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    std::function<float(float, float)> m_f;
    int* m_count;
};

/**
 * The linear magnitude at f Hz of a peak (bell) biquad at `centre` Hz with
 * `gainDb` and quality `q` at `sampleRate`, from the textbook bilinear
 * design: |b(e^jw)| / |a(e^jw)|.
 */
double PeakMagnitude(double f, double centre, double gainDb, double q, double sampleRate);

/** A 32-bit section of the given size filled with one colour (0xRRGGBB), with a context on it. */
struct SCanvas
{
    SCanvas(int width, int height, uint32_t colour);
    /** 0xRRGGBB at top-down (x, y). */
    uint32_t At(int x, int y) const;
    headless::Image Image() const;

    std::unique_ptr<CGUIDIBSection> bitmap;
    std::unique_ptr<IGUIDrawContext> context;
};

/** A part of a window capture. */
headless::Image Crop(const headless::Image& image, int x, int y, int width, int height);

/**
 * Compares an image with the committed PNG tests/data/<name> (tests run in
 * the folder's source directory): every component within `tolerance`. With
 * WIDGETS_UPDATE_GOLDEN set the PNG is written instead, to be looked at
 * before it is committed. The image also goes to the build folder.
 */
void ExpectMatchesPng(const headless::Image& image, const std::string& name, int tolerance);

} // namespace graph_test
