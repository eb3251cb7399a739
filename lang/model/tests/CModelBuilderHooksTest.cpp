#include "core/CMessageLog.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "lang/CXMLAttributeList.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/TIdBinder.h"
#include "lang/model/tests/ModelTestSupport.h"
#include "params/CEditorModel.h"
#include "params/CParameter.h"
#include "params/CValueScale.h"

#include <gtest/gtest.h>

#include <string>

// What the skin builder uses of the model builder: its pending links, its
// reset, and the enabled and reverse readers on targets other than links.

namespace
{
/** An enabled switch that is not a link (a window's, say). */
class CSwitch : public IBoolValue, public IBoolValueSetter
{
public:
    bool GetValue() const override { return on; }
    INotifier* GetChangeNotifier() override { return &changed; }
    void SetValue(bool value) override
    {
        if (value != on)
        {
            on = value;
            changed.Trigger();
        }
    }
    bool on = true;
    CListenerList changed;
};

class CTarget
{
public:
    void Set(IParam* parameter) { bound = parameter; }
    IParam* bound = nullptr;
};

CXMLAttributeList Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CXMLAttributeList list;
    for (const auto& pair : pairs)
    {
        list.SetAttribute(pair.first, pair.second);
    }
    return list;
}
} // namespace

TEST(CModelBuilderHooksTest, TheEnabledAndReverseReadersPublishTheStatesOfAnyTarget)
{
    // The targets outlive the model, which owns the published objects.
    CSwitch enabled;
    CParamInfo info;
    CValueScale scale(&info);
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CEditorModel model;
    CModelBuilder builder(&log, &parser, &model);

    const CXMLAttributeList off = Attributes({{"id", "panel"}, {"enabled", "false"}});
    builder.ReadEnabledAttribute(&off, enabled);
    EXPECT_FALSE(enabled.on);
    IParam* published = builder.GetRegistry().GetParameter("panel.enabled");
    ASSERT_NE(nullptr, published);
    EXPECT_EQ(0.0f, published->GetInfo()->GetDefault());
    EXPECT_EQ(ParamTypeBoolean, published->GetInfo()->GetType());
    CCountingListener heard;
    published->GetChangeNotifier()->AddListener(&heard);
    published->SetValue(1.0f);
    EXPECT_TRUE(enabled.on);
    EXPECT_EQ(1, heard.count.load()) << "heard once, through the switch's own notifier";
    EXPECT_NE(nullptr, builder.GetRegistry().GetParamInfo("panel.enabled.info"));

    // "False" and absence both leave it on; without an id nothing is published.
    for (const char* text : {"False", "", "no"})
    {
        CSwitch other;
        const CXMLAttributeList list = Attributes({{"enabled", text}});
        builder.ReadEnabledAttribute(&list, other);
        EXPECT_TRUE(other.on) << text;
    }

    const CXMLAttributeList reversed = Attributes({{"id", "g"}, {"x_reverse", "true"}, {"reverse", "TRUE"}});
    builder.ReadReverseAttribute(&reversed, "x_", scale);
    EXPECT_TRUE(scale.IsReversed());
    IParam* reverse = builder.GetRegistry().GetParameter("g.x_reverse");
    ASSERT_NE(nullptr, reverse);
    EXPECT_EQ(1.0f, reverse->GetInfo()->GetDefault());
    reverse->SetValue(0.0f);
    EXPECT_FALSE(scale.IsReversed());
    builder.ReadReverseAttribute(&reversed, "", scale);
    EXPECT_FALSE(scale.IsReversed()) << "only the exact text true";
    EXPECT_EQ(0, log.CountAll());
}

TEST(CModelBuilderHooksTest, UnderTheOlderRuleFalseCallsNothingAndAnyOtherValueSwitchesOn)
{
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CEditorModel model;
    CModelBuilder builder(&log, &parser, &model);
    builder.SetEnabledAttribute(EEnabledAttribute::CallsNothing);
    const CXMLAttributeList off = Attributes({{"enabled", "false"}});
    const CXMLAttributeList other = Attributes({{"enabled", "no"}});
    // A widget is made enabled, a link switched off: "false" leaves each as it was made.
    for (const bool made : {true, false})
    {
        CSwitch target;
        target.on = made;
        builder.ReadEnabledAttribute(&off, target);
        EXPECT_EQ(made, target.on);
        builder.ReadEnabledAttribute(&other, target);
        EXPECT_TRUE(target.on);
    }
}

TEST(CModelBuilderHooksTest, ResetEmptiesTheRegistryTheObjectListsAndThePendingLinks)
{
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CEditorModel model;
    CModelBuilder builder(&log, &parser, &model);
    CParameter parameter;
    RegisterParameter("p", &parameter, builder.GetRegistry());
    CTarget target;
    builder.AddBinder(
        NewIdBinder(builder.GetRegistry(), &target, &CTarget::Set, &CObjectRegistry::GetParameter, "p"));
    builder.AddPersistentIds("p");
    builder.Reset();
    EXPECT_EQ(0, builder.GetRegistry().GetCount());

    // The dropped link never runs and no persistent object is looked for when the model ends.
    RegisterParameter("p", &parameter, builder.GetRegistry());
    builder.OnModelEnd();
    EXPECT_EQ(nullptr, target.bound);
    EXPECT_EQ(0, log.Count(1));

    // A pending link added afterwards resolves when the model ends.
    RegisterParameter("p", &parameter, builder.GetRegistry());
    builder.AddBinder(
        NewIdBinder(builder.GetRegistry(), &target, &CTarget::Set, &CObjectRegistry::GetParameter, "p"));
    builder.OnModelEnd();
    EXPECT_EQ(&parameter, target.bound);
}
