#include "generations/early2007/gui/GUIRules.h"

#include "gui/testing/HeadlessHost.h"
#include "params/CParamInfo.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

namespace
{

TEST(Early2007GUIRules, TheRecordSteersTheWindowsLayoutsAndScalesItIsAppliedTo)
{
    std::vector<std::string> failures;
    headless_host::ResetDisplay(failures);
    HWND host = headless_host::CreateHostWindow(100, 100, 400, 300);
    ASSERT_NE(host, nullptr);
    {
        const SGenerationRules& rules = early2007::GUIRules();
        // The state asked for before creation is remembered and the window made with it; a direct
        // change of the native window shows without a notification.
        CGUIChildWindow window;
        ApplyGenerationRules(rules, window);
        window.SetEnabled(false);
        window.SetSize(SGUISize{20, 20});
        ASSERT_TRUE(window.CreateChildWindow(host, true, false));
        EXPECT_FALSE(IsWindowEnabled(window.GetHandle()));
        EnableWindow(window.GetHandle(), TRUE);
        EXPECT_TRUE(window.IsEnabled());
        EXPECT_EQ(window.GetCursorUpdate(), ECursorUpdate::WhenChanged);
        EXPECT_EQ(window.GetIntegerPens(), EIntegerPens::OnePixel);

        // Layout items and value scales are the current generation's.
        CGUIWindowLayout layout(&window, 0, 0, 0, CGUIBoxLayout::kRow);
        ApplyGenerationRules(rules, layout);
        layout.SetSize(SGUISize{40, 30});
        EXPECT_EQ(window.GetSize(), (SGUISize{20, 20}));
        CParamInfo info("x", ParamTypeReal, 0.0f, 10.0f, 0.0f);
        CValueScale scale(&info);
        ApplyGenerationRules(rules, scale);
        scale.SetZoom(0.5f);
        EXPECT_EQ(scale.GetZoom(), 1.0f);
    }
    headless::Reset();
    EXPECT_TRUE(failures.empty());
}

} // namespace
