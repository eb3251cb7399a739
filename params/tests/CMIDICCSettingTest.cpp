/*
 * Tests how a MIDI controller setting is stored as XML, how tolerant its reader is, and which
 * changes it announces. Document and ReadSetting turn a string of keys into a setting, and
 * ExpectEqualSettings compares two settings field by field. Reading goes on after a bad or missing
 * key and reports the failure only through its result, so many tests check both the result and the
 * fields that follow the bad key. The list tests at the end cover copying, resizing and
 * out-of-range access.
 */
#include "params/CMIDICCSetting.h"
#include "params/CMIDICCSettingList.h"
#include "params/tests/CountingListener.h"
#include "params/tests/ParamsTestSupport.h"

#include "core/CXMLArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

std::string Document(const std::string& body)
{
    return std::string(kDeclaration) + "<Setting>" + body + "</Setting>";
}

/** Loads a document and reads a setting from its root; returns the read's result. */
bool ReadSetting(const std::string& document, CMIDICCSetting& setting)
{
    CXMLArchive archive("Setting");
    EXPECT_TRUE(archive.LoadText(document.data(), document.size())) << document;
    return setting.Read(archive);
}

// Floats are compared exactly, so a round trip passes only if the text form restores the same bits
// or an equal zero.
void ExpectEqualSettings(const IMIDICCSetting& expected, const IMIDICCSetting& actual)
{
    EXPECT_EQ(expected.GetChannel(), actual.GetChannel());
    EXPECT_EQ(expected.GetNumber(), actual.GetNumber());
    EXPECT_EQ(expected.GetValue(), actual.GetValue());
    EXPECT_EQ(expected.GetCurve(), actual.GetCurve());
    EXPECT_EQ(expected.GetMin(), actual.GetMin());
    EXPECT_EQ(expected.GetMax(), actual.GetMax());
}
} // namespace

TEST(CMIDICCSettingTest, DefaultRecordWritesTheGoldenDocumentAndReadsBackEqual)
{
    CMIDICCSetting setting;
    CXMLArchive archive("Setting");
    EXPECT_TRUE(setting.Write(archive));
    // The text is compared as a whole, so key order and number formatting are part of the stored
    // format and a change to either breaks this test.
    const std::string golden = Document("<channel>0</channel><version>1</version><number>0</number>"
                                        "<enabled>0</enabled><curve>Linear</curve><min>0</min><max>0</max>");
    EXPECT_EQ(golden, SaveText(archive));

    // The target starts with values that differ from the document, so a reader that skipped a key
    // would leave a 9 or curve 2 behind and be caught.
    CMIDICCSetting read;
    read.SetChannel(9);
    read.SetNumber(9);
    read.SetCurve(2);
    read.SetMax(9.0f);
    EXPECT_TRUE(ReadSetting(golden, read));
    ExpectEqualSettings(setting, read);
}

TEST(CMIDICCSettingTest, EveryCurveNameRoundTrips)
{
    for (int32_t curve = 0; curve < kResponseCurveCount; ++curve)
    {
        CMIDICCSetting setting;
        setting.SetChannel(16);
        setting.SetNumber(127);
        setting.SetValue(true);
        setting.SetCurve(curve);
        setting.SetMin(-24.5f);
        // 0.001 has no exact binary form, so it shows whether enough digits are written to get the
        // same float back; -24.5 is exact and covers the sign.
        setting.SetMax(0.001f);
        CXMLArchive archive("Setting");
        ASSERT_TRUE(setting.Write(archive));
        const std::string text = SaveText(archive);
        EXPECT_NE(std::string::npos,
                  text.find(std::string("<curve>") + GetResponseCurveName(curve) + "</curve>"));
        CMIDICCSetting read;
        EXPECT_TRUE(ReadSetting(text, read)) << text;
        ExpectEqualSettings(setting, read);
    }
}

TEST(CMIDICCSettingTest, CurveOutsideTheTableWritesNoCurveAndFails)
{
    for (int32_t curve : {13, -1})
    {
        CMIDICCSetting setting;
        setting.SetCurve(curve);
        CXMLArchive archive("Setting");
        EXPECT_FALSE(setting.Write(archive));
        // The curve key is left out, not written empty, and writing carries on to min and max, so
        // a failed write still leaves a partial record in the archive.
        EXPECT_FALSE(archive.HasKey("curve"));
        EXPECT_TRUE(archive.HasKey("min"));
        EXPECT_TRUE(archive.HasKey("max"));
    }
}

TEST(CMIDICCSettingTest, UnknownCurveNameFailsAndLeavesLinear)
{
    // Names must match exactly: a different case or a doubled space is enough to be unknown.
    for (const char* name : {"linear", "Exp4", "", "Square  Root"})
    {
        CMIDICCSetting setting;
        setting.SetCurve(3);
        EXPECT_FALSE(
            ReadSetting(Document(std::string("<version>1</version><channel>2</channel><number>7</number>"
                                             "<enabled>1</enabled><curve>") +
                                 name + "</curve><min>1</min><max>2</max>"),
                        setting))
            << name;
        // An unknown name resets the curve to linear instead of keeping the earlier 3. The max key
        // comes after the curve, so its value shows that reading did not stop there.
        EXPECT_EQ(kLinearResponseCurve, setting.GetCurve());
        EXPECT_EQ(2, setting.GetChannel());
        EXPECT_EQ(2.0f, setting.GetMax());
    }
    CMIDICCSetting missing;
    missing.SetCurve(3);
    // An absent curve key is treated like an unknown name: the read fails and the curve becomes
    // linear.
    EXPECT_FALSE(ReadSetting(Document("<version>1</version><channel>2</channel><number>7</number>"
                                      "<enabled>1</enabled><min>1</min><max>2</max>"),
                             missing));
    EXPECT_EQ(kLinearResponseCurve, missing.GetCurve());
}

TEST(CMIDICCSettingTest, MissingVersionFailsButReadsTheOtherKeys)
{
    CMIDICCSetting setting;
    EXPECT_FALSE(ReadSetting(Document("<channel>5</channel><number>64</number><enabled>1</enabled>"
                                      "<curve>Exp</curve><min>-1</min><max>1</max>"),
                             setting));
    EXPECT_EQ(5, setting.GetChannel());
    EXPECT_EQ(64, setting.GetNumber());
    EXPECT_TRUE(setting.GetValue());
    // Curve names are stored in the document and indices in the setting; the name Exp stands for
    // index 7.
    EXPECT_EQ(7, setting.GetCurve());
    EXPECT_EQ(-1.0f, setting.GetMin());
    EXPECT_EQ(1.0f, setting.GetMax());
}

TEST(CMIDICCSettingTest, OutsideValuesAreClampedOrRefused)
{
    struct Case
    {
        const char* channel;
        const char* number;
        int32_t expectedChannel;
        int32_t expectedNumber;
    };
    // Channels are clamped to 0..16 and numbers to 0..127, and clamping does not make the read
    // fail. The two extreme channels are the limits of a 32-bit integer; the last two rows show
    // that the bounds themselves pass unchanged.
    const Case cases[] = {{"17", "128", 16, 127},           {"-1", "-5", 0, 0},
                          {"2147483647", "99999", 16, 127}, {"-2147483648", "-1", 0, 0},
                          {"16", "127", 16, 127},           {"0", "0", 0, 0}};
    for (const Case& c : cases)
    {
        CMIDICCSetting setting;
        EXPECT_TRUE(ReadSetting(Document(std::string("<version>1</version><channel>") + c.channel +
                                         "</channel><number>" + c.number +
                                         "</number><enabled>1</enabled><curve>Linear</curve><min>0</min>"
                                         "<max>1</max>"),
                                setting));
        EXPECT_EQ(c.expectedChannel, setting.GetChannel()) << c.channel;
        EXPECT_EQ(c.expectedNumber, setting.GetNumber()) << c.number;
    }

    CMIDICCSetting setting;
    setting.SetMin(1.0f);
    setting.SetMax(2.0f);
    // A NaN cannot be clamped, so it is refused in either spelling: the read fails and the earlier
    // 1 and 2 stay in place.
    EXPECT_FALSE(
        ReadSetting(Document("<version>1</version><channel>1</channel><number>1</number>"
                             "<enabled>1</enabled><curve>Linear</curve><min>nan</min><max>NaN</max>"),
                    setting));
    EXPECT_EQ(1.0f, setting.GetMin());
    EXPECT_EQ(2.0f, setting.GetMax());
}

TEST(CMIDICCSettingTest, OnlyTheEnabledFlagNotifies)
{
    CMIDICCSetting setting;
    CCountingListener listener;
    CSubscription subscription(setting.GetChangeNotifier(), listener);
    setting.SetValue(true);
    // The flag is already true, so the second call changes nothing and the count stays at 1.
    setting.SetValue(true);
    EXPECT_EQ(1, listener.count);
    setting.SetMin(3.0f);
    setting.SetMax(4.0f);
    setting.SetChannel(99);
    setting.SetNumber(-4);
    setting.SetCurve(42);
    EXPECT_EQ(1, listener.count);
    // Setters do not range-check; only documents are clamped.
    EXPECT_EQ(99, setting.GetChannel());
    EXPECT_EQ(-4, setting.GetNumber());
    setting.SetValue(false);
    EXPECT_EQ(2, listener.count);
}

TEST(CMIDICCSettingListTest, CopyFromTakesTheSourceCountAndFieldsWithoutNotifying)
{
    CMIDICCSettingList source(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        IMIDICCSetting* setting = source.GetAt(i);
        setting->SetChannel(i + 1);
        setting->SetNumber(10 + i);
        // Setting 0 is enabled here while the target's is still disabled, so the copy really
        // changes the flag that the listener below watches. A copy made through the notifying
        // setter would raise its count.
        setting->SetValue(i != 1);
        setting->SetCurve(i * 4);
        setting->SetMin(-static_cast<float>(i));
        setting->SetMax(static_cast<float>(i) * 2.0f);
    }
    // The target starts longer than the source, so the copy has to shrink it from 5 to 3.
    CMIDICCSettingList target(5);
    CCountingListener listener;
    CSubscription subscription(target.GetAt(0)->GetChangeNotifier(), listener);
    target.CopyFrom(source);
    EXPECT_EQ(3, target.GetCount());
    EXPECT_EQ(0, listener.count);
    for (int32_t i = 0; i < 3; ++i)
    {
        // The cast selects the const overload of GetAt, so both ways of access are exercised.
        ExpectEqualSettings(*source.GetAt(i), *static_cast<const CMIDICCSettingList&>(target).GetAt(i));
    }
    EXPECT_EQ(nullptr, target.GetAt(3));
    EXPECT_EQ(nullptr, target.GetAt(-1));

    // Growing keeps each setting where it is, so its listeners stay attached.
    IMIDICCSetting* first = target.GetAt(0);
    target.SetCount(64);
    EXPECT_EQ(first, target.GetAt(0));
    // Copying had set this flag to true, so false is a real change. The listener was attached
    // before the copy, so hearing it shows that neither copying nor growing replaced the object.
    target.GetAt(0)->SetValue(false);
    EXPECT_EQ(1, listener.count);
    EXPECT_EQ(kLinearResponseCurve, target.GetAt(63)->GetCurve());

    CMIDICCSettingList copy(target);
    EXPECT_EQ(64, copy.GetCount());
    ExpectEqualSettings(*target.GetAt(2), *copy.GetAt(2));
    // A negative count empties the list.
    copy.SetCount(-3);
    EXPECT_EQ(0, copy.GetCount());
}
