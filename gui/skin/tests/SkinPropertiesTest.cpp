#include "gui/skin/tests/SkinTestSupport.h"
#include "params/IParamInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// The objects a widget with an id publishes, what writing them does, and
// bindings by identifier that resolve or fail when the skin ends.

using testing::ElementsAre;

namespace
{
using SkinPropertiesTest = SkinTest;
} // namespace

TEST_F(SkinPropertiesTest, AWidgetPublishesItsWindowPropertiesAndAListeningLinkHearsEachChangeOnce)
{
    // The skin keeps the objects it publishes (persistent) so that the test reaches them afterwards; a
    // link in the skin copies the panel's visibility into a parameter of its own.
    ASSERT_TRUE(Build(R"(<SKIN><PLACEHOLDER id="panel" opacity="0.25" enabled="false"/>
        <PARAM id="shown" type="boolean" default="1" persistent="true"/>
        <PARAM_LINK from="panel.visible" to="shown"/>
        <PERSISTENT_OBJECTS object_ids="panel.visible;panel.mouse_over;panel.focus;panel.opacity;panel.enabled"/>
        <PERSISTENT_OBJECTS object_ids="panel.visible.info;panel.opacity.info"/>
        </SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    ASSERT_EQ(1u, made.size());
    CPlaceholderWidget& panel = *made[0];

    const struct
    {
        const char* id;
        int32_t kind;
        float defaultValue;
    } published[] = {{"panel.visible", ParamTypeBoolean, 1.0f},
                     {"panel.focus", ParamTypeBoolean, 0.0f},
                     {"panel.opacity", ParamTypeReal, 0.25f},
                     {"panel.enabled", ParamTypeBoolean, 0.0f}};
    for (const auto& p : published)
    {
        IParam* parameter = Published(p.id);
        ASSERT_NE(nullptr, parameter) << p.id;
        const IParamInfo* info = parameter->GetInfo();
        EXPECT_STREQ(p.id, info->GetName());
        EXPECT_EQ(p.kind, info->GetType()) << p.id;
        EXPECT_EQ(0.0f, info->GetMin()) << p.id;
        EXPECT_EQ(1.0f, info->GetMax()) << p.id;
        EXPECT_EQ(p.defaultValue, info->GetDefault()) << p.id;
    }
    EXPECT_EQ(Published("panel.visible")->GetInfo(),
              window->model.GetRegistry().GetParamInfo("panel.visible.info"));
    EXPECT_EQ(Published("panel.opacity")->GetInfo(),
              window->model.GetRegistry().GetParamInfo("panel.opacity.info"));

    IParam* visible = Published("panel.visible");
    IParam* shown = Published("shown");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(1.0f, shown->GetValue());
    CCountingListener heard;
    CCountingListener linked;
    visible->GetChangeNotifier()->AddListener(&heard);
    shown->GetChangeNotifier()->AddListener(&linked);
    visible->SetValue(0.0f);
    EXPECT_FALSE(panel.GetVisible());
    EXPECT_EQ(1, heard.count);
    EXPECT_EQ(1, linked.count);
    EXPECT_EQ(0.0f, shown->GetValue());
    // A change made on the widget itself reaches the object and the link as well.
    panel.SetVisible(true);
    EXPECT_EQ(2, heard.count);
    EXPECT_EQ(1.0f, shown->GetValue());

    Published("panel.opacity")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(0.5f, panel.GetOpacity()->GetOpacity());
    Published("panel.enabled")->SetValue(1.0f);
    EXPECT_TRUE(panel.IsEnabled());

    // The mouse-over state is read-only and follows the pointer (over an enabled window).
    EXPECT_EQ(nullptr, Published("panel.mouse_over"));
    INonModifiableParam* mouseOver =
        window->model.GetRegistry().GetNonModifiableParameter("panel.mouse_over");
    ASSERT_NE(nullptr, mouseOver);
    CCountingListener moves;
    mouseOver->GetChangeNotifier()->AddListener(&moves);
    const SGUIPoint corner = panel.GetScreenPosition();
    headless::MouseMove(corner.x + 2, corner.y + 2);
    headless::PumpUntilIdle();
    EXPECT_EQ(1.0f, mouseOver->GetValue());
    headless::MouseMove(corner.x + 500, corner.y + 500);
    headless::PumpUntilIdle();
    EXPECT_EQ(0.0f, mouseOver->GetValue());
    EXPECT_EQ(2, moves.count);
    mouseOver->GetChangeNotifier()->RemoveListener(&moves);

    visible->GetChangeNotifier()->RemoveListener(&heard);
    shown->GetChangeNotifier()->RemoveListener(&linked);
}

TEST_F(SkinPropertiesTest, TwoWidgetsWithOneIdLogOneLinePerObjectAndBothStillWork)
{
    ASSERT_TRUE(Build(R"(<SKIN><PLACEHOLDER id="twin"/><PLACEHOLDER id="twin" visible="false"/></SKIN>)"));
    const std::string taken = "' : this object identifier already exists, use another identifier.";
    EXPECT_THAT(Lines(0),
                ElementsAre("'twin.enabled" + taken, "'twin.visible" + taken, "'twin.mouse_over" + taken,
                            "'twin.focus" + taken, "'twin.opacity" + taken));
    ASSERT_EQ(2u, made.size());
    EXPECT_TRUE(made[0]->IsCreated());
    EXPECT_TRUE(made[1]->IsCreated());
    EXPECT_FALSE(made[1]->GetVisible());
}

TEST_F(SkinPropertiesTest, BindingsResolveWhenTheSkinEndsAndOneThatCannotIsAnErrorLine)
{
    // Named before it is defined: bindings wait for the end of the skin.
    ASSERT_TRUE(Build(R"(<SKIN><PLACEHOLDER param_id="gain"/><PLACEHOLDER param_id="nothing"/>
        <PLACEHOLDER param_id="gain.info"/><PARAM id="gain" max="10"/><PLACEHOLDER/></SKIN>)"));
    ASSERT_EQ(4u, made.size());
    ASSERT_NE(nullptr, made[0]->parameter);
    EXPECT_EQ(10.0f, made[0]->parameter->GetInfo()->GetMax());
    EXPECT_EQ(nullptr, made[1]->parameter);
    EXPECT_EQ(nullptr, made[2]->parameter);
    EXPECT_THAT(Lines(0), ElementsAre("nothing: Unknown identifier (object does not exist).",
                                      "gain.info: Unknown parameter identifier (wrong object type)."));
    // The skin still loaded what it could: every widget has its window.
    for (CPlaceholderWidget* widget : made)
    {
        EXPECT_TRUE(widget->IsCreated());
    }
}
