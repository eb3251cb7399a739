/*
 * Checks how a number becomes display text, first in a formatter that expands a template for a
 * value and a description, then in a text object bound to a parameter. The formatter keeps a
 * template, a printf-style number format and a switch for SI prefixes. The bound object picks its
 * first format from the parameter's type, follows the parameter's changes and notifies only when
 * the resulting text differs. It also passes on the begin and end of edit gestures until it is
 * unbound.
 */
#include "params/CValueFormatter.h"
#include "params/CParamInfo.h"
#include "params/CParamTextFormatter.h"
#include "params/CParameter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace
{
std::string Format(const CValueFormatter& formatter, float value, const IParamInfo* info)
{
    // The buffer starts filled so that a formatter which appended to it, and did not replace its
    // content, would fail the comparisons.
    CTextString text("previous");
    formatter.Format(value, info, text);
    return text.GetText();
}
} // namespace

TEST(CValueFormatterTest, ExpandsTemplates)
{
    CParamInfo info("Gain", ParamTypeReal, -24.0f, 24.0f, 0.5f, "dB", "Output level");
    struct Case
    {
        const char* valueTemplate;
        const char* format;
        bool si;
        float value;
        const char* expected;
    };
    // Unknown, unclosed or differently cased placeholders are copied as written, "{{" yields one
    // brace, and a lone "}" stands for itself. The default of 0.5 prints as 0 under "%.0f", since
    // halves round to the even digit. An SI prefix sticks to the number and not to the unit:
    // 0.0005 gives "0.5m dB". The values -2000, 0 and 0.05 keep their plain form, and NaN and
    // infinity get no prefix.
    const Case cases[] = {
        {"{value} {unit}", "%.1f", false, 3.0f, "3.0 dB"},
        {"{name}: {value}", "%.5f", false, 3.0f, "Gain: 3.00000"},
        {"{min}..{max} ({default})", "%.0f", false, 0.0f, "-24..24 (0)"},
        {"{comment}", "%.0f", false, 0.0f, "Output level"},
        {"{text_value}", "%.0f", false, 0.0f, "{text_value}"},
        {"a{{b", "%.0f", false, 0.0f, "a{b"},
        {"x{size}y", "%.0f", false, 0.0f, "x{size}y"},
        {"{value", "%.0f", false, 0.0f, "{value"},
        {"{Value}", "%.0f", false, 1.0f, "{Value}"},
        {"}{value}}", "%.0f", false, 1.0f, "}1}"},
        {"{{value}}", "%.0f", false, 1.0f, "{value}}"},
        {"plain", "%.0f", false, 1.0f, "plain"},
        {"", "%.0f", false, 1.0f, ""},
        {"{value}{unit}", "%.1f", true, 1500.0f, "1.5kdB"},
        {"{value} {unit}", "%.1f", true, 0.0005f, "0.5m dB"},
        {"{value}", "%.0f", true, -2000.0f, "-2000"},
        {"{value}", "%.0f", true, 0.0f, "0"},
        {"{value}", "%.2f", true, 0.05f, "0.05"},
        {"{value}", "%.1f", true, 5e-7f, "0.5\xC2\xB5"},
        {"{value}", "%.1f", true, std::numeric_limits<float>::quiet_NaN(), "nan"},
        {"{value}", "%.1f", true, std::numeric_limits<float>::infinity(), "inf"},
        // A negative value that rounds to zero has no sign; one that does not round to zero keeps it.
        {"{value} {unit}", "%.1f", false, -0.04f, "0.0 dB"},
        {"{value}", "%+.1f", false, -0.04f, "+0.0"},
        {"{value}", "%.0f", true, -0.0f, "0"},
        {"{value}", "%.1f", false, -0.06f, "-0.1"},
        {"{value}", "%.1e", false, -1e-30f, "-1.0e-30"},
    };
    for (const Case& c : cases)
    {
        CValueFormatter formatter(c.valueTemplate, c.format, c.si);
        EXPECT_EQ(c.expected, Format(formatter, c.value, &info)) << c.valueTemplate;
    }
    CParamInfo hertz("Freq", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz");
    EXPECT_EQ("1.5kHz", Format(CValueFormatter("{value}{unit}", "%.1f", true), 1500.0f, &hertz));
    CParamInfo seconds("Time", ParamTypeReal, 0.0f, 1.0f, 0.0f, "s");
    EXPECT_EQ("0.5m s", Format(CValueFormatter("{value} {unit}", "%.1f", true), 0.0005f, &seconds));
    // Without a description its placeholders write nothing.
    EXPECT_EQ("=1 ", Format(CValueFormatter("{name}={value} {unit}", "%.0f", false), 1.0f, nullptr));
}

TEST(CValueFormatterTest, HostileNumberFormatsAreRefused)
{
    CParamInfo info("Gain", ParamTypeReal, 0.0f, 1.0f, 0.0f, "dB");
    // The format is applied to a single floating-point argument. A string, pointer, integer, "%n"
    // or "*" conversion, or a second conversion, would read or write through arguments that do not
    // match, and huge widths or precisions would produce enormous output. All of these are
    // refused.
    for (const char* format : {"%s", "%n", "%.1f%.1f", "%.500f", "%1000000f", "%*f", "%d", "%p %f", "%f%n",
                               "%ls", "%99999999999f", "%.1f %s", ""})
    {
        EXPECT_FALSE(CValueFormatter::IsSafeNumberFormat(format)) << format;
        CValueFormatter formatter("{value}", format, false);
        // A refused format is replaced at construction by the default, which prints five decimals,
        // so 0.25 becomes "0.25000".
        EXPECT_STREQ(CValueFormatter::DEFAULT_NUMBER_FORMAT, formatter.GetNumberFormat()) << format;
        EXPECT_EQ("0.25000", Format(formatter, 0.25f, &info)) << format;
    }
    // A null format is refused in the same way and not dereferenced.
    EXPECT_FALSE(CValueFormatter::IsSafeNumberFormat(nullptr));
    CValueFormatter nullFormat("{value}", nullptr, false);
    EXPECT_EQ("0.25000", Format(nullFormat, 0.25f, &info));
    // Flags, a modest width and literal text after the conversion are accepted. Width 8 counts the
    // sign and the point, so zeros fill 0.25 up to "+0000.25".
    CValueFormatter safe("{value}", "%+08.2f dB", false);
    EXPECT_EQ("+0000.25 dB", Format(safe, 0.25f, &info));
    // The clone has to carry the accepted number format along with the template.
    std::unique_ptr<IValueFormatter> clone(safe.Clone());
    CTextString text;
    clone->Format(0.25f, &info, text);
    EXPECT_STREQ("+0000.25 dB", text.GetText());
}

namespace
{
class CParamTextFormatterTest : public ::testing::Test
{
protected:
    CParamTextFormatterTest()
    {
        m_parameter.GetModifiableInfo().CopyFrom(
            CParamInfo("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB"));
    }

    // A member of the fixture, so it outlives the formatters that the tests declare as locals and
    // bind to it by pointer.
    CParameter m_parameter;
};
} // namespace

TEST_F(CParamTextFormatterTest, FirstTextUsesTheKindOfTheBoundParameter)
{
    CParameter integer;
    integer.GetModifiableInfo().CopyFrom(CParamInfo("Steps", ParamTypeInteger, 0.0f, 10.0f, 0.0f, "dB"));
    integer.SetValue(3.0f);
    // An integer parameter starts without decimals and a real one with a single decimal, so the
    // same value 3 reads "3 dB" here and "3.0 dB" below.
    CParamTextFormatter text(&integer);
    EXPECT_STREQ("3 dB", text.GetValue());
    EXPECT_EQ(&integer, text.GetParameter());

    m_parameter.SetValue(3.0f);
    CParamTextFormatter real(&m_parameter);
    EXPECT_STREQ("3.0 dB", real.GetValue());
    // Rebinding keeps the format chosen at construction.
    real.SetParameter(&integer);
    EXPECT_STREQ("3.0 dB", real.GetValue());
    real.SetParameter(nullptr);
    EXPECT_STREQ("", real.GetValue());
    EXPECT_FALSE(real.IsChanging());
}

TEST_F(CParamTextFormatterTest, NotifiesOnlyWhenTheTextChanges)
{
    CParamTextFormatter text(&m_parameter);
    CCountingListener listener;
    CSubscription subscription(text.GetChangeNotifier(), listener);

    // The texts decide, not the values: 1.04 and 1.03 both round to "1.0 dB", so only the first of
    // them notifies.
    m_parameter.SetValue(1.04f);
    EXPECT_STREQ("1.0 dB", text.GetValue());
    EXPECT_EQ(1, listener.count);
    m_parameter.SetValue(1.03f);
    EXPECT_EQ(1, listener.count);
    m_parameter.SetValue(1.03f);
    EXPECT_EQ(1, listener.count);

    // Switching prefixes on leaves "1.0 dB" as it is, so nobody is told. The same holds for
    // switching them off at 20.
    text.SetSIPrefixes(true);
    EXPECT_EQ(1, listener.count);
    m_parameter.SetValue(20.0f);
    EXPECT_EQ(2, listener.count);
    text.SetSIPrefixes(false);
    text.SetSIPrefixes(false);
    EXPECT_EQ(2, listener.count);

    text.SetTemplate("{name} {text_value}");
    // {text_value} brings its own five decimals and the unit, independent of the one-decimal
    // format that {value} uses.
    EXPECT_STREQ("Gain 20.00000 dB", text.GetValue());
    EXPECT_EQ(3, listener.count);
    text.SetTemplate("{name} {text_value}");
    EXPECT_EQ(3, listener.count);
    // Where descriptions carry no texts, the placeholder is copied as written.
    text.SetTextValue(ETextValue::AsWritten);
    EXPECT_STREQ("Gain {text_value}", text.GetValue());
    EXPECT_EQ(4, listener.count);
    // The current template has no {value}, so the new format becomes visible only once the next
    // line changes the template.
    text.SetNumberFormat("%.3f");
    text.SetTemplate("{value}");
    EXPECT_STREQ("20.000", text.GetValue());
}

TEST_F(CParamTextFormatterTest, RefusedFormatFallsBackToTheDefault)
{
    m_parameter.SetValue(2.5f);
    CParamTextFormatter text(&m_parameter);
    text.SetNumberFormat("%.3f");
    EXPECT_STREQ("2.500 dB", text.GetValue());
    // A refused format does not keep the last accepted one: "%.3f" gives way to the one-decimal
    // format of a real parameter, and not to the five decimals that CValueFormatter falls back to.
    for (const char* format : {"%s", "%n", "%.1f%.1f", "%.500f", "%x"})
    {
        text.SetNumberFormat(format);
        EXPECT_STREQ("2.5 dB", text.GetValue()) << format;
    }
}

TEST_F(CParamTextFormatterTest, PassesEditGesturesThrough)
{
    CParamTextFormatter text(&m_parameter);
    std::string log;
    CCountingListener begun(&log, "B");
    CCountingListener ended(&log, "E");
    // The subscriptions are declared after the listeners and the text object, so they are
    // destroyed first, while both ends still exist.
    CSubscription beginSubscription(text.GetBeginChangeNotifier(), begun);
    CSubscription endSubscription(text.GetEndChangeNotifier(), ended);
    m_parameter.BeginChange();
    EXPECT_TRUE(text.IsChanging());
    m_parameter.EndChange();
    EXPECT_FALSE(text.IsChanging());
    // Both listeners append to one log, so this checks the order of the two notifications as well
    // as their number.
    EXPECT_EQ("BE", log);

    // Once unbound, a complete gesture on the parameter must leave the log untouched.
    text.SetParameter(nullptr);
    m_parameter.BeginChange();
    m_parameter.SetValue(5.0f);
    m_parameter.EndChange();
    EXPECT_EQ("BE", log);
}
