#pragma once

// The fixture of the skin tests: it builds a skin from a text in memory on
// the headless backend, into the skin window of SkinTestWindow.h.

#include "core/CMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/elements/SkinElementsRegistration.h"
#include "gui/skin/testing/SkinDisplayTest.h"
#include "gui/skin/tests/SkinTestWindow.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/testing/HeadlessHost.h"
#include "params/CCurve.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamInfo.h"
#include "params/TParamFunction.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** One attribute's text and what the widget then shows of it. */
struct SSkinAttributeRow
{
    const char* attribute;
    /** Null: the attribute is absent. */
    const char* text;
    const char* expected;
};

/**
 * Lets `curve` show the linear `magnitude` in dB through `decibels`: a
 * response over 20 Hz .. 20 kHz against -`range` .. +`range` dB.
 */
inline void ShowInDecibels(CCurve& curve, CParamFunctionsComposition& decibels, IParamFunction* magnitude,
                           float range)
{
    curve.GetCurveInfo().GetXAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 20.0f, 20000.0f, 20.0f, "Hz"));
    curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -range, range, 0.0f, "dB"));
    decibels.SetAt(0, magnitude);
    decibels.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    curve.SetValue(&decibels);
}

/**
 * Every test starts from a reset window manager with a host window and a
 * created skin window in it; Build parses a skin text standing for a file in
 * `Folder()` with the SKIN elements and PLACEHOLDER.
 */
class SkinTest : public SkinDisplayTest
{
protected:
    void SetUp() override
    {
        SkinDisplayTest::SetUp();
        RegisterSkinElements(elements);
        elements.Add("PLACEHOLDER", new CPlaceholderElement(made));
        elements.Add("PROBE", new CProbeElement(probe));
    }

    void TearDown() override
    {
        made.clear();
        SkinDisplayTest::TearDown();
    }

    const std::string& Folder() const { return folder; }

    /** Parses the skin text as the file "skin.xml" of the test's folder. */
    bool Build(const std::string& text)
    {
        CSkinParser parser(&log, window.get(), &resources, &elements);
        const std::string path = folder + "/skin.xml";
        return parser.ParseText(text.data(), text.size(), path.c_str());
    }

    /** The last widget the skin made, as W; null when there is none or it is another kind. */
    template <class W> W* Last()
    {
        return window->owned.empty() ? nullptr : dynamic_cast<W*>(window->owned.back().get());
    }

    /**
     * Builds one skin per row, of `before` and then `element` with `fixed`
     * and the row's attribute, and compares what the reader of that
     * attribute tells of the widget with the row's expectation.
     */
    template <class W>
    void CheckRows(const char* element, const std::string& fixed, const std::vector<SSkinAttributeRow>& rows,
                   const std::map<std::string, std::function<std::string(W&)>>& readers,
                   const std::string& before = "")
    {
        for (const SSkinAttributeRow& row : rows)
        {
            std::string attribute;
            if (row.text != nullptr)
            {
                attribute = std::string(row.attribute) + "=\"" + row.text + "\"";
            }
            SCOPED_TRACE(std::string(element) + " " + row.attribute + " " +
                         (row.text ? row.text : "(absent)"));
            ASSERT_TRUE(
                Build("<SKIN>" + before + "<" + element + " " + fixed + " " + attribute + "/></SKIN>"));
            W* widget = Last<W>();
            ASSERT_NE(nullptr, widget);
            ASSERT_EQ(1u, readers.count(row.attribute));
            EXPECT_EQ(row.expected, readers.at(row.attribute)(*widget));
        }
    }

    /** Writes the BMP file `name` in the test's folder, each pixel (x, y) in `colour` (0xRRGGBB). */
    void WriteBitmap(const std::string& name, int width, int height,
                     const std::function<uint32_t(int, int)>& colour)
    {
        ASSERT_TRUE(drawing_test::WriteBmp24(Folder() + "/" + name, width, height, colour));
    }

    /** A plain grey picture, for where only the image's size matters. */
    void WriteImage(const std::string& name, int width, int height)
    {
        WriteBitmap(name, width, height, [](int, int) { return 0x808080u; });
    }

    /** The side of a strip's square frames. */
    static constexpr int kStripFrame = 16;
    /** The blue of every pixel of a strip, which tells it from anything else drawn. */
    static constexpr uint32_t kStripMarker = 0xA5;

    /** A strip of square frames: frame f shows red f × 4, green `tag` (the state it stands for) and the
     * marker. */
    void WriteStrip(const std::string& name, int frames, int tag)
    {
        WriteBitmap(name, kStripFrame, kStripFrame * frames,
                    [tag](int, int y)
                    {
                        return static_cast<uint32_t>(y / kStripFrame * 4) << 16 |
                               static_cast<uint32_t>(tag) << 8 | kStripMarker;
                    });
    }

    /** The strip frame shown at host (x, y) after every pending paint and its tag; -1 for both without the
     * marker. */
    std::pair<int, int> StripFrameAt(int x, int y)
    {
        headless::PumpUntilIdle();
        const uint32_t pixel = headless::CaptureWindow(host).At(x, y);
        if ((pixel & 0xFF) != kStripMarker)
        {
            return {-1, -1};
        }
        return {static_cast<int>((pixel >> 16 & 0xFF) / 4), static_cast<int>(pixel >> 8 & 0xFF)};
    }

    /** Lets the model delete what the skin published, before targets that a test owns go. */
    void DisposeModel()
    {
        window->model.Clear();
        window->model.Dispose();
    }

    /** A parameter the skin's model published and kept (persistent), from the editor model's registry. */
    IParam* Published(const char* id) { return window->model.GetRegistry().GetParameter(id); }

    std::vector<CPlaceholderWidget*> made;
    /** What PROBE runs. */
    CProbeElement::Probe probe;
    TElementTable<CSkinBuilder> elements;
};
