/*
 * Tests for TCallbackParam, which presents a target object's getters and setters as a parameter.
 * The local target classes differ in what they offer: one has no notifiers, the other keeps its
 * property in a virtual base and announces its own deletion. The tests go from value conversion
 * through notification counts to lifetimes, where either the parameter or its target is destroyed
 * first.
 */
#include "lang/model/TCallbackParam.h"

#include "core/CListenerList.h"
#include "lang/model/tests/ModelTestSupport.h"
#include "params/CParameter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A property holder without notifiers, read through a const getter. */
class CPlainTarget
{
public:
    int32_t GetCount() const { return count; }
    void SetCount(int32_t value) { count = value; }
    bool IsOn() const { return on; }
    void SetOn(bool value) { on = value; }
    int32_t count = 0;
    bool on = false;
};

/** Properties in a virtual base, read through non-const getters, as a window's are. */
class CLevelBase
{
public:
    virtual ~CLevelBase() = default;
    float GetLevel() { return level; }
    void SetLevel(float value)
    {
        // Assigned before the trigger, so listeners that read the level back get the new one.
        level = value;
        changed.Trigger();
    }
    INotifier* GetLevelNotifier() { return &changed; }
    float level = 0.25f;
    CListenerList changed;
};
class CWidgetLike : public virtual CLevelBase
{
public:
    INotifier* GetDeleteNotifier() { return &deleted; }
    // The destructor body runs before members and bases are destroyed, so listeners called here
    // still find the level and both notifiers alive.
    ~CWidgetLike() override { deleted.Trigger(); }
    CListenerList deleted;
};
} // namespace

TEST(TCallbackParamTest, ValuesAreConvertedToTheTargetsTypeAndNeverStored)
{
    CPlainTarget target;
    typedef TCallbackParam<CPlainTarget, int32_t> Count;
    Count count(&target, &Count::Read<&CPlainTarget::GetCount>, &Count::Write<&CPlainTarget::SetCount>);
    // Conversion to int32_t drops the fraction towards zero: 3.9 becomes 3, and -1.5 becomes -1
    // where rounding down would give -2.
    count.SetValue(3.9f);
    EXPECT_EQ(3, target.count);
    count.SetValue(-1.5f);
    EXPECT_EQ(-1, target.count);
    // Changed behind the parameter's back: reading 7 shows that GetValue asks the target rather
    // than returning the last value written.
    target.count = 7;
    EXPECT_EQ(7.0f, count.GetValue());

    typedef TCallbackParam<CPlainTarget, bool> Switch;
    Switch on(&target, &Switch::Read<&CPlainTarget::IsOn>, &Switch::Write<&CPlainTarget::SetOn>);
    // Any nonzero value must switch on. Going through an integer first would turn 0.2 into 0 and
    // leave the switch off.
    on.SetValue(0.2f);
    EXPECT_TRUE(target.on);
    EXPECT_EQ(1.0f, on.GetValue());

    // Unbound: the description's default, and writes go nowhere.
    Count unbound(nullptr, &Count::Read<&CPlainTarget::GetCount>, &Count::Write<&CPlainTarget::SetCount>);
    unbound.GetModifiableInfo().SetMax(10.0f);
    unbound.GetModifiableInfo().SetDefault(4.0f);
    // The written 2 differs from the default 4, so reading 4 proves that the write left no trace.
    unbound.SetValue(2.0f);
    EXPECT_EQ(4.0f, unbound.GetValue());
    count.Detach();
    // After Detach the target keeps the 7 assigned above.
    count.SetValue(9.0f);
    EXPECT_EQ(7, target.count);
}

TEST(TCallbackParamTest, EachChangeIsHeardOnceWhetherTheTargetNotifiesOrNot)
{
    CPlainTarget plain;
    typedef TCallbackParam<CPlainTarget, int32_t> Count;
    Count silent(&plain, &Count::Read<&CPlainTarget::GetCount>, &Count::Write<&CPlainTarget::SetCount>);
    CCountingListener heardSilent;
    silent.GetChangeNotifier()->AddListener(&heardSilent);
    // This target has no notifier, so the one notification must come from the parameter itself.
    silent.SetValue(2.0f);
    EXPECT_EQ(1, heardSilent.count.load());

    // A parameter as target: value, begin and end come back through its own notifiers.
    CParameter parameter;
    parameter.GetModifiableInfo().SetMax(10.0f);
    typedef TCallbackParam<CParameter, float> Value;
    Value::SCallbacks callbacks;
    callbacks.get = &Value::Read<&CParameter::GetValue>;
    callbacks.set = &Value::Write<&CParameter::SetValue>;
    callbacks.beginEdit = &Value::Edit<&CParameter::BeginChange>;
    callbacks.endEdit = &Value::Edit<&CParameter::EndChange>;
    // With a value notifier bound, the target's own notification is relayed. The parameter must
    // not add a second one, or the counts of 1 below would become 2.
    callbacks.valueNotifier = &Value::Notifier<&CParameter::GetChangeNotifier>;
    callbacks.beginNotifier = &Value::Notifier<&CParameter::GetBeginChangeNotifier>;
    callbacks.endNotifier = &Value::Notifier<&CParameter::GetEndChangeNotifier>;
    auto value = std::make_unique<Value>(&parameter, callbacks);
    CCountingListener heardValue;
    CCountingListener heardBegin;
    CCountingListener heardEnd;
    value->GetChangeNotifier()->AddListener(&heardValue);
    value->GetBeginChangeNotifier()->AddListener(&heardBegin);
    value->GetEndChangeNotifier()->AddListener(&heardEnd);
    value->BeginChange();
    // A second begin inside an open gesture must not be heard, and the one EndChange below must
    // close the gesture despite two begins.
    value->BeginChange();
    value->SetValue(2.5f);
    EXPECT_TRUE(value->IsChanging());
    value->EndChange();
    EXPECT_FALSE(value->IsChanging());
    EXPECT_EQ(2.5f, parameter.GetValue());
    EXPECT_EQ(1, heardValue.count.load());
    EXPECT_EQ(1, heardBegin.count.load());
    EXPECT_EQ(1, heardEnd.count.load());
    // Written on the target directly, bypassing `value`; the relay raises the count from 1 to 2.
    parameter.SetValue(4.0f);
    EXPECT_EQ(2, heardValue.count.load()) << "changes made on the target are relayed";

    // Without begin and end notifiers the object frames the gesture itself, once.
    Count framed(&plain, &Count::Read<&CPlainTarget::GetCount>, &Count::Write<&CPlainTarget::SetCount>);
    CCountingListener framedBegin;
    framed.GetBeginChangeNotifier()->AddListener(&framedBegin);
    framed.BeginChange();
    framed.BeginChange();
    EXPECT_EQ(1, framedBegin.count.load());

    // Destroyed, the object leaves the target's notifiers.
    value.reset();
    // A relay left in the target's list would be called here after its owner is gone. The count
    // therefore has to stay at 2.
    parameter.SetValue(5.0f);
    EXPECT_EQ(2, heardValue.count.load());
}

TEST(TCallbackParamTest, APropertyInAVirtualBaseLetsGoWhenItsTargetIsDeletedFirst)
{
    typedef TCallbackParam<CWidgetLike, float> Level;
    Level::SCallbacks callbacks;
    // The getter is inherited, so this member pointer has the type of CLevelBase, and C++ does not
    // convert such a pointer to the derived class across a virtual base. Read and Write have to
    // work with the function as a template argument instead.
    callbacks.get = &Level::Read<&CWidgetLike::GetLevel>;
    callbacks.set = &Level::Write<&CWidgetLike::SetLevel>;
    callbacks.valueNotifier = &Level::Notifier<&CWidgetLike::GetLevelNotifier>;

    auto widget = std::make_unique<CWidgetLike>();
    Level level(widget.get(), callbacks);
    // Ties the binding to the target's deletion notifier, which fires in the target's destructor.
    // Without it the calls after the reset would reach a destroyed widget.
    level.UnbindWith(widget->GetDeleteNotifier());
    CCountingListener heard;
    level.GetChangeNotifier()->AddListener(&heard);
    level.SetValue(0.5f);
    EXPECT_EQ(0.5f, widget->level);
    EXPECT_EQ(1, heard.count.load());
    widget.reset();
    // The default 0 comes back instead of the 0.5 last written, and the following write has to go
    // nowhere.
    EXPECT_EQ(0.0f, level.GetValue()) << "unbound: the default";
    level.SetValue(0.75f);

    // The other order: the object goes first and leaves the target's deletion notifier.
    auto kept = std::make_unique<CWidgetLike>();
    {
        Level early(kept.get(), callbacks);
        early.UnbindWith(kept->GetDeleteNotifier());
    }
    // The deletion notifier fires after `early` has been destroyed, so it must no longer hold a
    // listener belonging to it.
    kept.reset();
}
