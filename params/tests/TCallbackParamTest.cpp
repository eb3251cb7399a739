/*
 * Exercises a parameter that stores no value of its own but reads and writes a target object
 * through member function pointers. The tests follow a value through the conversion to the
 * target's type and back, then look at missing or detached targets. The later ones count
 * notifications, which come from the parameter itself or are relayed from the target's notifiers,
 * and check that the link ends with a detach or destruction.
 */
#include "params/TCallbackParam.h"

#include "params/CMIDICCSetting.h"
#include "params/CParameter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A target without notifiers that counts its edit operations. */
struct CPlainTarget
{
    int32_t GetNumber() const { return number; }
    void SetNumber(int32_t value) { number = value; }
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    float GetLevel() const { return level; }
    void SetLevel(float value) { level = value; }
    void Begin() { ++begins; }
    void End() { ++ends; }

    int32_t number = 0;
    bool flag = false;
    float level = 0.0f;
    int begins = 0;
    int ends = 0;
};

/** A real parameter over a CParameter, relaying all three of its notifiers and calling its gestures. */
std::unique_ptr<TCallbackParam<CParameter, float>> OverParameter(CParameter& target)
{
    // The parameter is given the target's address, so the tests declare the target first and let
    // it outlive the result.
    return std::make_unique<TCallbackParam<CParameter, float>>(
        &target, &CParameter::GetValue, &CParameter::SetValue, &CParameter::GetChangeNotifier,
        &CParameter::GetBeginChangeNotifier, &CParameter::GetEndChangeNotifier, &CParameter::BeginChange,
        &CParameter::EndChange);
}
} // namespace

TEST(TCallbackParamTest, ConvertsBetweenTheParameterValueAndTheTargetType)
{
    CPlainTarget target;
    TCallbackParam<CPlainTarget, int32_t> number(&target, &CPlainTarget::GetNumber, &CPlainTarget::SetNumber);
    TCallbackParam<CPlainTarget, bool> flag(&target, &CPlainTarget::GetFlag, &CPlainTarget::SetFlag);
    TCallbackParam<CPlainTarget, float> level(&target, &CPlainTarget::GetLevel, &CPlainTarget::SetLevel);

    // Integers truncate toward zero, so 3.9 gives 3 and -1.5 gives -1. A bool is true for anything
    // but zero: 0.2 sets the flag although the integer becomes 0, while -0.0 compares equal to
    // zero and clears it.
    const struct
    {
        float value;
        int32_t number;
        bool flag;
    } cases[] = {{3.9f, 3, true}, {-1.5f, -1, true}, {0.2f, 0, true}, {0.0f, 0, false}, {-0.0f, 0, false}};
    for (const auto& c : cases)
    {
        number.SetValue(c.value);
        flag.SetValue(c.value);
        level.SetValue(c.value);
        EXPECT_EQ(c.number, target.number) << c.value;
        EXPECT_EQ(c.flag, target.flag) << c.value;
        EXPECT_EQ(c.value, target.level) << c.value;
        // Reading goes back through the target, so the lost fraction stays lost: after writing 3.9
        // the parameter reads 3.
        EXPECT_EQ(static_cast<float>(c.number), number.GetValue()) << c.value;
        EXPECT_EQ(c.flag ? 1.0f : 0.0f, flag.GetValue()) << c.value;
    }

    // Not clamped to the description's range.
    number.GetModifiableInfo().SetMax(16.0f);
    number.SetValue(300.0f);
    EXPECT_EQ(300, target.number);
}

TEST(TCallbackParamTest, WithoutTargetOrGetterReadsTheDefaultAndWritesNothing)
{
    TCallbackParam<CPlainTarget, int32_t> unbound(nullptr, &CPlainTarget::GetNumber,
                                                  &CPlainTarget::SetNumber);
    unbound.GetModifiableInfo().SetMax(127.0f);
    unbound.GetModifiableInfo().SetDefault(65.0f);
    // There is no target to take the 3, and it is not remembered either, so the next read still
    // gives the default of 65.
    unbound.SetValue(3.0f);
    EXPECT_EQ(65.0f, unbound.GetValue());

    CPlainTarget target;
    // 9 differs from the default of 2 set below, so the read shows which of the two it came from.
    target.number = 9;
    TCallbackParam<CPlainTarget, int32_t> writeOnly(&target, nullptr, &CPlainTarget::SetNumber);
    writeOnly.GetModifiableInfo().SetDefault(2.0f);
    EXPECT_EQ(2.0f, writeOnly.GetValue());
    writeOnly.SetValue(4.0f);
    EXPECT_EQ(4, target.number);

    TCallbackParam<CPlainTarget, int32_t> bound(&target, &CPlainTarget::GetNumber, &CPlainTarget::SetNumber);
    bound.Detach();
    // After Detach the write is dropped: the target keeps the 4 written through writeOnly, and the
    // read falls back to the default, which was not set here and is 0.
    bound.SetValue(7.0f);
    EXPECT_EQ(4, target.number);
    EXPECT_EQ(0.0f, bound.GetValue());
}

TEST(TCallbackParamTest, EveryChangeIsAnnouncedOnce)
{
    // Without a target notifier the parameter announces its own writes and gestures.
    CPlainTarget plain;
    TCallbackParam<CPlainTarget, int32_t> own(&plain, &CPlainTarget::GetNumber, &CPlainTarget::SetNumber,
                                              nullptr, nullptr, nullptr, &CPlainTarget::Begin,
                                              &CPlainTarget::End);
    CCountingListener values, begins, ends;
    // The subscriptions are declared after the counters and the parameter, so they are destroyed
    // before either of them.
    CSubscription s1(own.GetChangeNotifier(), values), s2(own.GetBeginChangeNotifier(), begins),
        s3(own.GetEndChangeNotifier(), ends);
    own.SetValue(5.0f);
    own.BeginChange();
    // A nested gesture. Listeners hear only the outermost begin and end, once each, while the
    // target's Begin and End run for every call, twice each.
    own.BeginChange();
    EXPECT_TRUE(own.IsChanging());
    own.EndChange();
    own.EndChange();
    EXPECT_FALSE(own.IsChanging());
    EXPECT_EQ(1, values.count);
    EXPECT_EQ(1, begins.count);
    EXPECT_EQ(1, ends.count);
    EXPECT_EQ(2, plain.begins);
    EXPECT_EQ(2, plain.ends);

    // With them the target's notifications are the only ones, also for changes made on the target itself.
    CParameter target;
    target.GetModifiableInfo().SetMax(10.0f);
    auto relayed = OverParameter(target);
    CCountingListener rValues, rBegins, rEnds;
    CSubscription t1(relayed->GetChangeNotifier(), rValues), t2(relayed->GetBeginChangeNotifier(), rBegins),
        t3(relayed->GetEndChangeNotifier(), rEnds);
    // The gesture is passed on to the target, whose own notifier then reaches the listeners
    // through the relay.
    relayed->BeginChange();
    EXPECT_TRUE(target.IsChanging());
    EXPECT_TRUE(relayed->IsChanging());
    relayed->SetValue(2.5f);
    EXPECT_EQ(2.5f, target.GetValue());
    target.SetValue(3.0f);
    relayed->EndChange();
    EXPECT_FALSE(relayed->IsChanging());
    // One notification comes from the write through the parameter and one from the write on the
    // target. If the parameter also announced its own write, this would be 3.
    EXPECT_EQ(2, rValues.count);
    EXPECT_EQ(1, rBegins.count);
    EXPECT_EQ(1, rEnds.count);
    EXPECT_EQ(3.0f, relayed->GetValue());
}

TEST(TCallbackParamTest, LettingGoOfTheTargetLeavesItsNotifiers)
{
    CParameter target;
    target.GetModifiableInfo().SetMax(10.0f);
    CCountingListener values;
    {
        auto relayed = OverParameter(target);
        relayed->GetChangeNotifier()->AddListener(&values);
        target.SetValue(1.0f);
        EXPECT_EQ(1, values.count);
        // Unbinding through its listener side, as an owner subscribed to the target's end would.
        static_cast<IListener&>(*relayed).OnNotify();
        target.SetValue(2.0f);
        EXPECT_EQ(1, values.count);
        EXPECT_EQ(0.0f, relayed->GetValue());
    }
    {
        // Created and destroyed within this block, so it is gone before the target sends its next
        // notifications.
        auto destroyed = OverParameter(target);
    }
    // A destroyed parameter left no listener behind (AddressSanitizer would see it called).
    target.SetValue(3.0f);
    target.BeginChange();
    target.EndChange();
}

TEST(TCallbackParamTest, CallsMembersOfVirtualBases)
{
    // A mapping's enabled state sits in virtual bases of IMIDICCSetting; its notifier is relayed.
    CMIDICCSetting mapping;
    // C++ does not convert a member pointer of a virtual base into one of the derived class, so
    // these have to be accepted with their own class and called through the mapping pointer.
    TCallbackParam<IMIDICCSetting, bool> enabled(&mapping, &IBoolValue::GetValue, &IBoolValueSetter::SetValue,
                                                 &IBoolValue::GetChangeNotifier);
    CCountingListener values;
    CSubscription s(enabled.GetChangeNotifier(), values);
    enabled.SetValue(0.2f);
    EXPECT_TRUE(mapping.GetValue());
    EXPECT_EQ(1, values.count);
    mapping.SetValue(false);
    EXPECT_EQ(0.0f, enabled.GetValue());
    // The direct write on the mapping is the second notification. The write through the parameter
    // counted only once above, as it is announced by the mapping's notifier alone.
    EXPECT_EQ(2, values.count);

    // Takes a getter and no setter; the integer curve number is read back as a float.
    TNonModifiableCallbackParam<IMIDICCSetting, int32_t> curve(&mapping, &IMIDICCSetting::GetCurve);
    mapping.SetCurve(9);
    EXPECT_EQ(9.0f, curve.GetValue());
}
