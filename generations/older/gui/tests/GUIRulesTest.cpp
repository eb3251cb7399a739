#include "generations/older/gui/GUIRules.h"

#include "gui/testing/HeadlessHost.h"
#include "params/CParamInfo.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

namespace
{

TEST(OlderGUIRules, TheRecordSteersTheWindowsLayoutsAndScalesItIsAppliedTo)
{
    std::vector<std::string> failures;
    headless_host::ResetDisplay(failures);
    HWND host = headless_host::CreateHostWindow(100, 100, 400, 300);
    ASSERT_NE(host, nullptr);
    {
        const SGenerationRules& rules = older::GUIRules();
        // No enabled flag of its own: disabling before creation is lost.
        CGUIChildWindow window;
        ApplyGenerationRules(rules, window);
        window.SetEnabled(false);
        window.SetSize(SGUISize{20, 20});
        ASSERT_TRUE(window.CreateChildWindow(host, true, false));
        EXPECT_TRUE(window.IsEnabled());
        EXPECT_EQ(window.GetIntegerPens(), EIntegerPens::AsRequested);

        // A layout item resizes its window as soon as it is given a size.
        CGUIWindowLayout layout(&window, 0, 0, 0, CGUIBoxLayout::kRow);
        ApplyGenerationRules(rules, layout);
        layout.SetSize(SGUISize{40, 30});
        EXPECT_EQ(window.GetSize(), (SGUISize{40, 30}));

        // Zooms below 1 stay.
        CParamInfo info("x", ParamTypeReal, 0.0f, 10.0f, 0.0f);
        CValueScale scale(&info);
        ApplyGenerationRules(rules, scale);
        scale.SetZoom(0.5f);
        EXPECT_EQ(scale.GetZoom(), 0.5f);
    }
    headless::Reset();
    EXPECT_TRUE(failures.empty());
}

} // namespace
