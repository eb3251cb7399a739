#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CParamTooltip.h"
#include "gui/widgets/CTooltip.h"
#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

// TOOLTIP and PARAM_TOOLTIP: the control's look and timing, its style and
// font, the tool it is attached to, and the tip shown on the virtual clock.

namespace
{
struct STooltipRow
{
    const char* attributes;
    const char* what;
    const char* expected;
};

/** Milliseconds on the virtual clock until the tip's visibility becomes `shown`, up to `limit`. */
int32_t TooltipWait(HWND tip, bool shown, int32_t limit)
{
    for (int32_t ms = 0; ms <= limit; ++ms)
    {
        if ((::IsWindowVisible(tip) != FALSE) == shown)
        {
            return ms;
        }
        headless::AdvanceTime(1);
    }
    return -1;
}

void TooltipHover(HWND tool)
{
    RECT rect{};
    ::GetWindowRect(tool, &rect);
    headless::MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    headless::PumpUntilIdle();
}

/**
 * The control's delays as it keeps them: the wait from a hover until the
 * tip shows (initial), from a move onto a second tool of the same control
 * while the tip shows until that tool's tip shows (reshow), and until it
 * hides again (auto-pop). The second tool is the left quarter of the first
 * one's window, so that the move leaves no window.
 */
std::string TooltipDelays(CTooltipWindow& tooltip)
{
    HWND tip = tooltip.GetHandle();
    if (tip == nullptr || tooltip.GetTool() == nullptr)
    {
        return "not attached";
    }
    HWND window = tooltip.GetTool()->GetHandle();
    RECT client{};
    ::GetClientRect(window, &client);
    TOOLINFOA whole{};
    whole.cbSize = sizeof(TOOLINFOA);
    whole.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    whole.hwnd = window;
    whole.uId = reinterpret_cast<UINT_PTR>(window);
    whole.lpszText = const_cast<LPSTR>("Whole");
    // The quarter goes first, the whole window after it: the first tool under the pointer counts.
    ::SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&whole));
    TOOLINFOA quarter = whole;
    quarter.uFlags = TTF_TRANSPARENT;
    quarter.uId = 1;
    quarter.rect = RECT{0, 0, client.right / 4, client.bottom};
    quarter.lpszText = const_cast<LPSTR>("Quarter");
    ::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&quarter));
    ::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&whole));

    RECT rect{};
    ::GetWindowRect(window, &rect);
    const int y = (rect.top + rect.bottom) / 2;
    headless::MouseMove(rect.left + (rect.right - rect.left) * 3 / 4, y);
    headless::PumpUntilIdle();
    const int32_t initial = TooltipWait(tip, true, 20000);
    headless::MouseMove(rect.left + (rect.right - rect.left) / 8, y);
    headless::PumpUntilIdle();
    const int32_t reshow = TooltipWait(tip, true, 20000);
    const int32_t autopop = TooltipWait(tip, false, 70000);
    return "initial " + std::to_string(initial) + " reshow " + std::to_string(reshow) + " auto-pop " +
           std::to_string(autopop);
}

/** The shown tip's background (its pixel just inside the border) and whether a pixel has the text colour. */
std::string TooltipColours(CTooltipWindow& tooltip)
{
    HWND tip = tooltip.GetHandle();
    if (tip == nullptr || tooltip.GetTool() == nullptr)
    {
        return "not attached";
    }
    TooltipHover(tooltip.GetTool()->GetHandle());
    if (TooltipWait(tip, true, 20000) < 0)
    {
        return "not shown";
    }
    headless::PumpUntilIdle();
    const headless::Image image = headless::CaptureWindow(tip);
    if (image.width < 8 || image.height < 8)
    {
        return "not drawn";
    }
    const auto hex = [](uint32_t rgb)
    {
        char text[8];
        snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
        return std::string(text);
    };
    const auto fromColorRef = [](DWORD colour) {
        return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) |
               GetBValue(colour);
    };
    const uint32_t background = image.At(2, 2) & 0xFFFFFFu;
    const uint32_t systemText = fromColorRef(::GetSysColor(COLOR_INFOTEXT));
    std::string text = "none";
    for (uint32_t pixel : image.pixels)
    {
        if ((pixel & 0xFFFFFFu) == systemText)
        {
            text = "system";
            break;
        }
        if ((pixel & 0xFFFFFFu) == 0x00FF00u)
        {
            text = "00FF00";
            break;
        }
    }
    return (background == fromColorRef(::GetSysColor(COLOR_INFOBK)) ? std::string("system")
                                                                    : hex(background)) +
           " text " + text;
}

class CTooltipElementTest : public SkinTest
{
protected:
    /** The tooltip of a TEXT "tool" whose window a tip was attached to, and a second text beside it. */
    template <class T> T* BuildTip(const std::string& tooltip)
    {
        window->owned.clear();
        if (!Build(R"(<SKIN><PARAM id="gain" min="-10" max="10" default="0.5"/><ROW>
                <TEXT value="Tool" width="100" height="40">)" +
                   tooltip + R"(</TEXT><TEXT value="Other" width="100" height="40"/></ROW></SKIN>)"))
        {
            return nullptr;
        }
        for (const auto& owned : window->owned)
        {
            if (auto* tip = dynamic_cast<T*>(owned.get()))
            {
                return tip;
            }
        }
        return nullptr;
    }

    template <class T>
    void CheckTooltipRows(const char* element, const std::vector<STooltipRow>& rows,
                          const std::map<std::string, std::function<std::string(T&)>>& readers)
    {
        for (const STooltipRow& row : rows)
        {
            SCOPED_TRACE(std::string(element) + " " + row.attributes);
            T* tip = BuildTip<T>(std::string("<") + element + " " + row.attributes + "/>");
            ASSERT_NE(nullptr, tip);
            ASSERT_EQ(1u, readers.count(row.what));
            EXPECT_EQ(row.expected, readers.at(row.what)(*tip)) << row.what;
            // Away from the tools, so that the next row's hover starts afresh.
            headless::MouseMove(700, 500);
            headless::PumpUntilIdle();
        }
    }

    /** The font of the system's tooltips, as a control made without a font shows it. */
    int32_t SystemTipFontHeight()
    {
        CTooltip probe(CTooltipWindow::kPlainStyle);
        probe.AttachToWindow(window.get());
        return probe.GetFont().GetHeight();
    }
};

TEST_F(CTooltipElementTest, TooltipAttributes)
{
    const int32_t systemHeight = SystemTipFontHeight();
    ASSERT_NE(0, systemHeight);
    const std::map<std::string, std::function<std::string(CTooltip&)>> readers = {
        {"delays", [](CTooltip& tip) { return TooltipDelays(tip); }},
        {"text", [](CTooltip& tip) { return std::string(tip.GetText()); }},
        {"style",
         [](CTooltip& tip)
         {
             const auto style = static_cast<DWORD>(::GetWindowLongA(tip.GetHandle(), GWL_STYLE));
             return std::string((style & TTS_BALLOON) != 0 ? "balloon" : "plain") +
                    (tip.GetStyle() == CTooltipWindow::kBalloonStyle ? " balloon" : " plain");
         }},
        {"show_on_click", [](CTooltip& tip) { return tip.IsShowOnClick() ? "on" : "off"; }},
        {"font",
         [systemHeight](CTooltip& tip)
         {
             const int32_t height = tip.GetFont().GetHeight();
             return height == systemHeight ? std::string("system")
                                           : "system " + std::to_string(height - systemHeight);
         }},
        {"colours", [](CTooltip& tip) { return TooltipColours(tip); }},
        {"tool", [](CTooltip& tip)
         { return std::string(tip.GetTool() != nullptr ? tip.GetTool()->GetText() : "none"); }},
    };
    const std::vector<STooltipRow> rows = {
        // The control's defaults: 500 ms initial, 100 ms reshow, 5000 ms auto-pop.
        {"", "delays", "initial 500 reshow 100 auto-pop 5000"},
        {R"(delay_ms="500")", "delays", "initial 500 reshow 500 auto-pop 5000"},
        {R"(delay_ms="x")", "delays", "initial 500 reshow 100 auto-pop 5000"},
        {R"(delay_ms="-1")", "delays", "initial 500 reshow 100 auto-pop 5000"},
        {R"(delay_ms="200" show_time_ms="1000")", "delays", "initial 200 reshow 200 auto-pop 1000"},
        // Only the low 16 bits count: 0xFFFF restores the default, 65536 + 300 is 300.
        {R"(delay_ms="65535")", "delays", "initial 500 reshow 100 auto-pop 5000"},
        {R"(delay_ms="65836" show_time_ms="x")", "delays", "initial 300 reshow 300 auto-pop 5000"},
        {R"(text="Gain in dB")", "text", "Gain in dB"},
        {"", "text", ""},
        {R"(tip_style="balloon")", "style", "balloon balloon"},
        {R"(tip_style="Balloon")", "style", "plain plain"},
        {"", "style", "plain plain"},
        {R"(show_on_click="true")", "show_on_click", "on"},
        {R"(show_on_click="TRUE")", "show_on_click", "off"},
        {"", "show_on_click", "off"},
        {"", "font", "system"},
        {R"(font_height="+2")", "font", "system 2"},
        {"", "tool", "Tool"},
        // Background, and the text's colour among the pixels.
        {R"(text="Gain")", "colours", "system text system"},
        {R"(text="Gain" background_color="#203040" text_color="#00FF00")", "colours", "203040 text 00FF00"},
        {R"(text="Gain" background_color="red")", "colours", "system text system"},
    };
    CheckTooltipRows<CTooltip>("TOOLTIP", rows, readers);
}

TEST_F(CTooltipElementTest, ParamTooltipAttributes)
{
    const std::map<std::string, std::function<std::string(CParamTooltip&)>> readers = {
        {"text", [](CParamTooltip& tip) { return std::string(tip.GetText()); }},
        {"delays", [](CParamTooltip& tip) { return TooltipDelays(tip); }},
        {"style", [](CParamTooltip& tip)
         { return tip.GetStyle() == CTooltipWindow::kBalloonStyle ? "balloon" : "plain"; }},
    };
    const std::vector<STooltipRow> rows = {
        {R"(param_id="gain")", "text", "0.5 "},
        {R"(param_id="gain" value_format=".2")", "text", "0.50 "},
        {R"(param_id="gain" value_format="999")", "text", "0.5 "},
        {R"(param_id="gain" content="Gain {value}dB" value_format=".1")", "text", "Gain 0.5dB"},
        {R"(param_id="gain" delay_ms="500")", "delays", "initial 500 reshow 500 auto-pop 5000"},
        {R"(param_id="gain" tip_style="balloon")", "style", "balloon"},
    };
    CheckTooltipRows<CParamTooltip>("PARAM_TOOLTIP", rows, readers);
}

TEST_F(CTooltipElementTest, TheTextShowsAfterAHoverAndTheDelayOverAToolThatWasNotMouseSensitive)
{
    CTooltip* tip = BuildTip<CTooltip>(R"(<TOOLTIP text="Gain in dB" delay_ms="300"/>)");
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(Lines(1).empty());
    auto* tool = dynamic_cast<CGUIStaticText*>(tip->GetTool());
    ASSERT_NE(nullptr, tool);
    EXPECT_TRUE(tool->IsMouseSensitive()) << "a TEXT is not, until a tip is attached to it";
    ASSERT_NE(nullptr, tip->GetHandle());
    EXPECT_FALSE(::IsWindowVisible(tip->GetHandle()));
    TooltipHover(tool->GetHandle());
    headless::AdvanceTime(299);
    EXPECT_FALSE(::IsWindowVisible(tip->GetHandle()));
    headless::AdvanceTime(1);
    EXPECT_TRUE(::IsWindowVisible(tip->GetHandle()));
    EXPECT_STREQ("Gain in dB", tip->GetText());
}

TEST_F(CTooltipElementTest, AParamTooltipFollowsItsParameterWhileShown)
{
    CParamTooltip* tip = BuildTip<CParamTooltip>(R"(<PARAM_TOOLTIP param_id="gain" value_format=".1"/>)");
    ASSERT_NE(nullptr, tip);
    TooltipHover(tip->GetTool()->GetHandle());
    headless::AdvanceTime(500);
    ASSERT_TRUE(::IsWindowVisible(tip->GetHandle()));
    auto* gain = dynamic_cast<IParam*>(tip->GetFormatter().GetParameter());
    ASSERT_NE(nullptr, gain);
    ASSERT_NE(window->model.GetFallbackParameter(), gain);
    gain->SetValue(0.75f);
    headless::PumpUntilIdle();
    EXPECT_STREQ("0.8 ", tip->GetText());
}

TEST_F(CTooltipElementTest, TooltipsTakeNoPlaceAndWhatTheyHoldIsMadeInTheirWindow)
{
    ASSERT_TRUE(Build(R"(<SKIN font_height="30"><ROW>
        <TEXT id="tool" value="Tool" width="100" height="40">
          <TOOLTIP text="Gain"><TEXT value="inside" width="10" height="10"/></TOOLTIP>
        </TEXT><TEXT value="next" width="50" height="40"/></ROW>
        <TOOLTIP text="unattached"/></SKIN>)"));
    EXPECT_TRUE(Lines(1).empty());
    ASSERT_EQ(5u, window->owned.size());
    auto* tool = dynamic_cast<CGUIStaticText*>(window->owned[0].get());
    auto* tip = dynamic_cast<CTooltip*>(window->owned[1].get());
    auto* inside = dynamic_cast<CGUIStaticText*>(window->owned[2].get());
    auto* next = dynamic_cast<CGUIStaticText*>(window->owned[3].get());
    auto* unattached = dynamic_cast<CTooltip*>(window->owned[4].get());
    ASSERT_TRUE(tool && tip && inside && next && unattached);
    EXPECT_EQ(tool, tip->GetTool());
    EXPECT_EQ(tip->GetHandle(), ::GetParent(inside->GetHandle()));
    EXPECT_EQ(::GetParent(tool->GetHandle()), ::GetParent(next->GetHandle())) << "after the TOOLTIP's end";
    // The tip takes no place: the next text follows the tool directly.
    RECT toolRect{};
    RECT nextRect{};
    ::GetWindowRect(tool->GetHandle(), &toolRect);
    ::GetWindowRect(next->GetHandle(), &nextRect);
    EXPECT_EQ(toolRect.right, nextRect.left);
    // Directly inside SKIN a tooltip has no window to attach to.
    EXPECT_EQ(nullptr, unattached->GetTool());
    EXPECT_EQ(nullptr, unattached->GetHandle());
    // The system's tooltip font, whatever font the enclosing elements set.
    EXPECT_EQ(SystemTipFontHeight(), tip->GetFont().GetHeight());
}
} // namespace
