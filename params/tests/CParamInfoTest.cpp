/*
 * Checks the descriptions of parameters, curves and surfaces: their text and range, the formatter
 * that turns a value into text, and the notifications sent on change. A parameter description
 * holds a formatter that it either owns or borrows, and copying clones it. Curve and surface
 * descriptions contain axis descriptions and relay their changes to their own listeners, so one
 * axis change should arrive there once. The tests compare listener counts before and after each
 * step, which makes the order of the steps part of the expected numbers.
 */
#include "params/CParamInfo.h"
#include "params/CCurveInfo.h"
#include "params/CSurfaceInfo.h"
#include "params/CValueFormatter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Passes the description to its own formatter, since the formatter takes name and unit from there
// and may be shared by several descriptions.
std::string FormatWith(const IParamInfo& info, float value)
{
    CTextString text;
    info.GetFormatter()->Format(value, &info, text);
    return text.GetText();
}
} // namespace

TEST(CParamInfoTest, DefaultFormatterDependsOnTheKind)
{
    struct Case
    {
        int32_t type;
        const char* expected;
    };
    // Boolean, integer and trigger types round to a whole number, so 3.7 shows as 4. Unknown types
    // such as -1 and 7 fall back to the real format with five decimals.
    const Case cases[] = {
        {ParamTypeBoolean, "4 dB"}, {ParamTypeInteger, "4 dB"}, {ParamTypeReal, "3.70000 dB"},
        {ParamTypeTrigger, "4 dB"}, {-1, "3.70000 dB"},         {7, "3.70000 dB"}};
    for (const Case& c : cases)
    {
        CParamInfo info("Gain", c.type, 0.0f, 10.0f, 1.0f, "dB", "", nullptr, false);
        EXPECT_EQ(c.expected, FormatWith(info, 3.7f)) << c.type;
    }
    CParamInfo axis;
    EXPECT_EQ(ParamTypeReal, axis.GetType());
    EXPECT_STREQ("", axis.GetName());
    EXPECT_STREQ("", axis.GetUnit());
    EXPECT_STREQ("", axis.GetComment());
    EXPECT_EQ(0.0f, axis.GetMin());
    EXPECT_EQ(0.0f, axis.GetMax());
    // The space before the unit stays even when the unit is empty.
    EXPECT_EQ("0.00000 ", FormatWith(axis, 0.0f));
}

TEST(CParamInfoTest, GivenFormatterIsKeptWithItsOwnership)
{
    // Passed with ownership false, so it has to outlive the descriptions using it. It still works
    // after the first one is gone, which shows that it was not deleted with it.
    CValueFormatter shared("{name}={value}", "%.2f", false);
    {
        CParamInfo info("Mix", ParamTypeReal, 0.0f, 1.0f, 0.5f, "", "", &shared, false);
        EXPECT_EQ(&shared, info.GetFormatter());
        EXPECT_EQ("Mix=0.25", FormatWith(info, 0.25f));
    }
    EXPECT_EQ("Mix=0.25",
              FormatWith(CParamInfo("Mix", ParamTypeReal, 0, 1, 0, "", "", &shared, false), 0.25f));
    // Ownership true hands the new formatter to the description, so the test does not delete it.
    // 0.25 is an exact tie at one decimal and goes to the even digit, 0.2.
    CParamInfo owning("Mix", ParamTypeReal, 0.0f, 1.0f, 0.5f, "", "",
                      new CValueFormatter("{value}", "%.1f", false), true);
    EXPECT_EQ("0.2", FormatWith(owning, 0.25f));
}

TEST(CParamInfoTest, SettersNotifyOnlyEffectiveNumericChangesButEveryText)
{
    CParamInfo info("Gain", ParamTypeReal, -12.0f, 12.0f, 0.0f, "dB");
    CCountingListener listener;
    // Declared last, so it is destroyed before the listener and the description it connects.
    CSubscription subscription(info.GetChangeNotifier(), listener);

    // These four calls repeat the constructor's values, so the numeric setters and the type setter
    // stay silent.
    info.SetMin(-12.0f);
    info.SetMax(12.0f);
    info.SetDefault(0.0f);
    info.SetType(ParamTypeReal);
    EXPECT_EQ(0, listener.count);

    info.SetMin(-24.0f);
    info.SetMax(24.0f);
    info.SetDefault(1.0f);
    info.SetType(ParamTypeInteger);
    EXPECT_EQ(4, listener.count);

    // Text setters notify without comparing: name and unit are unchanged here, yet the count rises
    // from 4 to 7. A null comment is stored as an empty string.
    info.SetName("Gain");
    info.SetUnit("dB");
    info.SetComment(nullptr);
    EXPECT_EQ(7, listener.count);
    EXPECT_STREQ("", info.GetComment());

    // Descriptions do not validate their range.
    info.SetMin(30.0f);
    info.SetDefault(99.0f);
    EXPECT_EQ(30.0f, info.GetMin());
    EXPECT_EQ(24.0f, info.GetMax());
    EXPECT_EQ(99.0f, info.GetDefault());
}

TEST(CParamInfoTest, CopiesCloneTheFormatterAndCopyFromNotifiesOnce)
{
    auto source =
        std::make_unique<CParamInfo>("Freq", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz", "Centre",
                                     new CValueFormatter("{value}{unit}", "%.1f", true), true);
    CParamInfo copy(*source);
    const IParamInfo& asInterface = *source;
    CParamInfo fromInterface(asInterface);
    EXPECT_NE(source->GetFormatter(), copy.GetFormatter());
    EXPECT_NE(source->GetFormatter(), fromInterface.GetFormatter());
    // Destroying the source shows that the copies do not borrow its formatter. The result 1.5kHz
    // also shows that it was cloned, as the default format would give five decimals.
    source.reset();
    EXPECT_EQ("1.5kHz", FormatWith(copy, 1500.0f));
    EXPECT_EQ("1.5kHz", FormatWith(fromInterface, 1500.0f));
    EXPECT_STREQ("Freq", copy.GetName());
    EXPECT_STREQ("Centre", fromInterface.GetComment());
    EXPECT_EQ(20000.0f, fromInterface.GetMax());

    CParamInfo target;
    CCountingListener listener;
    CSubscription subscription(target.GetChangeNotifier(), listener);
    // Several fields change, but listeners are told once for the whole copy.
    target.CopyFrom(copy);
    EXPECT_EQ(1, listener.count);
    EXPECT_STREQ("Hz", target.GetUnit());
    EXPECT_EQ(1000.0f, target.GetDefault());
    EXPECT_EQ(20.0f, target.GetMin());
    EXPECT_EQ("1.5kHz", FormatWith(target, 1500.0f));
    // Copying onto itself must not delete the formatter before it is cloned. It still notifies,
    // raising the count to 2.
    target.CopyFrom(target);
    EXPECT_EQ(2, listener.count);
    EXPECT_EQ("1.5kHz", FormatWith(target, 1500.0f));
}

TEST(CCurveInfoTest, AxisChangesReachTheCurveOnceAndCopyFromNotifiesOnce)
{
    CParamInfo x("Frequency", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz");
    CParamInfo y("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB");
    CCurveInfo curve("Response", "", x, y);
    EXPECT_STREQ("Hz", curve.GetXInfo()->GetUnit());
    EXPECT_EQ(-24.0f, static_cast<const CCurveInfo&>(curve).GetYInfo()->GetMin());

    CCountingListener listener;
    CSubscription subscription(curve.GetChangeNotifier(), listener);
    curve.GetXAxis().SetMax(22000.0f);
    // The unit is already dB, but text setters notify anyway, so this counts as the second change.
    curve.GetYAxis().SetUnit("dB");
    EXPECT_EQ(2, listener.count);

    CCurveInfo other("Other", "comment");
    other.GetYAxis().SetMin(-48.0f);
    CCountingListener xListener;
    CSubscription xSubscription(curve.GetXInfo()->GetChangeNotifier(), xListener);
    // Both axes are overwritten, yet the curve reports one change, from 2 to 3. Listeners of the
    // axis itself still get their own notification.
    curve.CopyFrom(other);
    EXPECT_EQ(3, listener.count);
    EXPECT_EQ(1, xListener.count);
    EXPECT_STREQ("Other", curve.GetName());
    EXPECT_STREQ("comment", curve.GetComment());
    EXPECT_EQ(-48.0f, curve.GetYInfo()->GetMin());
    // The relay is linked once again after the copy.
    curve.GetYAxis().SetMin(-12.0f);
    EXPECT_EQ(4, listener.count);

    CCurveInfo copy(curve);
    CCountingListener copyListener;
    CSubscription copySubscription(copy.GetChangeNotifier(), copyListener);
    // The copy has axes and a relay of its own, so the original's count stays at 4.
    copy.GetXAxis().SetMin(1.0f);
    EXPECT_EQ(1, copyListener.count);
    EXPECT_EQ(4, listener.count);
    const ICurveInfo& asInterface = curve;
    CCurveInfo fromInterface(asInterface);
    EXPECT_EQ(-12.0f, fromInterface.GetYInfo()->GetMin());
    EXPECT_STREQ("Other", fromInterface.GetName());

    // Renaming does not notify by itself.
    curve.SetName("Renamed");
    curve.SetComment(nullptr);
    EXPECT_EQ(4, listener.count);
    EXPECT_STREQ("", curve.GetComment());
}

TEST(CSurfaceInfoTest, EachAxisChangeReachesTheSurfaceOnce)
{
    CSurfaceInfo surface("Field", "");
    CCountingListener listener;
    CSubscription subscription(surface.GetChangeNotifier(), listener);
    // A fresh axis has the range 0 to 0, so a maximum of 1 is a real change.
    surface.GetZAxis().SetMax(1.0f);
    EXPECT_EQ(1, listener.count);
    surface.GetYAxis().SetName("Y");
    EXPECT_EQ(2, listener.count);
    // The minimum is already 0, so nothing is sent and the count stays at 2.
    surface.GetXAxis().SetMin(0.0f);
    EXPECT_EQ(2, listener.count);

    CSurfaceInfo copy(surface);
    EXPECT_STREQ("Y", copy.GetYInfo()->GetName());
    CCountingListener copyListener;
    CSubscription copySubscription(copy.GetChangeNotifier(), copyListener);
    copy.GetZAxis().SetMin(-1.0f);
    EXPECT_EQ(1, copyListener.count);
    EXPECT_EQ(2, listener.count);
}
