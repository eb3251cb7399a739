/*
 * Checks the text layer that turns a float into a string with a format supplied at run time. Since
 * printf trusts its format, a string is accepted only if it holds exactly one conversion of the
 * expected type with bounded width and precision. The later tests cover the choice of an SI prefix
 * and the printing that applies its scale factor.
 */
#include "params/detail/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(NumberTextTest, AcceptsOneBoundedFloatingPointConversion)
{
    // Flags, an l before f, literal text and a doubled percent sign are allowed around the one
    // conversion. The largest width here is 32 and the largest precision 15.
    for (const char* format :
         {"%.0f", "%.5f", "%.1f", "%f", "%g", "%e", "%E", "%G", "%a", "%lf", "%+.2f", "%-8.3f", "%#.0f",
          "%08.2f", "%32.15f", "% f", "%-+ #0f", "%.1f dB", "100%% %.0f"})
    {
        EXPECT_TRUE(NumberText::IsSafeNumberFormat(format)) << format;
    }
}

TEST(NumberTextTest, RefusesEverythingElse)
{
    // A second conversion, a star or an L would make printf read an argument of a kind that is not
    // passed. Others are one step past a bound, such as %33f and %.16f.
    for (const char* format :
         {"",     "abc",  "%%",       "%s",    "%n",     "%d",    "%x",   "%p",     "%c",
          "%Lf",  "%hf",  "%.1f%.1f", "%f %s", "%.500f", "%.16f", "%33f", "%1000f", "%*f",
          "%.*f", "%1$f", "%--f",     "%++f",  "%.f%",   "%",     "%.1",  "%5",     "%0000000000000000001f"})
    {
        EXPECT_FALSE(NumberText::IsSafeNumberFormat(format)) << format;
    }
    EXPECT_FALSE(NumberText::IsSafeNumberFormat(nullptr));
}

TEST(NumberTextTest, IntegerFormatsTakeExactlyOneBoundedIntConversion)
{
    for (const char* format : {"knob%d.bmp", "%02d.bmp", "state_%i", "%-3d", "100%%_%d"})
    {
        EXPECT_TRUE(NumberText::IsSafeIntegerFormat(format)) << format;
    }
    // The argument is an int, so length modifiers such as l or h are refused even though they too
    // name integer conversions.
    for (const char* format : {"knob.bmp", "%d%d.bmp", "%s.bmp", "%ld", "%lld", "%hd", "%n", "%*d", "%1000d",
                               "%x", "%f", "%1$d", "%", "%%"})
    {
        EXPECT_FALSE(NumberText::IsSafeIntegerFormat(format)) << format;
    }
    EXPECT_FALSE(NumberText::IsSafeIntegerFormat(nullptr));
}

TEST(NumberTextTest, ChoosesSiPrefixesByTruncatedThousands)
{
    struct Case
    {
        float value;
        const char* prefix;
    };
    // The rows agree with cutting log10(value) / 3 towards zero: 5e-6 gives -5.3 / 3 = -1.77, so
    // -1 and "m"; 5e-7 gives -2.1, so -2 and the micro sign. Values beyond the prefixes, negative
    // values, zero and non-finite values get none.
    const Case cases[] = {
        {5e-10f, "n"},
        {2e-8f, "\xC2\xB5"},
        {5e-7f, "\xC2\xB5"},
        {5e-6f, "m"},
        {2e-6f, "m"},
        {5e-4f, "m"},
        {0.05f, ""},
        {0.5f, ""},
        {1.0f, ""},
        {999.0f, ""},
        {1500.0f, "k"},
        {2e6f, "M"},
        {3e9f, "G"},
        {4e12f, "T"},
        {5e15f, ""},
        {5e-13f, ""},
        {0.0f, ""},
        {-2000.0f, ""},
        {std::numeric_limits<float>::infinity(), ""},
        {std::numeric_limits<float>::quiet_NaN(), ""},
        {std::numeric_limits<float>::denorm_min(), ""},
    };
    for (const Case& c : cases)
    {
        float factor = 0.0f;
        EXPECT_STREQ(c.prefix, NumberText::ChoosePrefix(c.value, factor)) << c.value;
        // Without a prefix the factor must be 1, or the printed number would be scaled with
        // nothing to say so. It starts at 0 above, so this also shows that it was written.
        if (*c.prefix == '\0')
        {
            EXPECT_EQ(1.0f, factor) << c.value;
        }
    }
}

TEST(NumberTextTest, PrintsScaledValueFollowedByPrefix)
{
    EXPECT_EQ("1.5k", NumberText::Print(1500.0f, "%.1f", true));
    EXPECT_EQ("1500.0", NumberText::Print(1500.0f, "%.1f", false));
    EXPECT_EQ("0.5m", NumberText::Print(0.0005f, "%.1f", true));
    EXPECT_EQ("0.5\xC2\xB5", NumberText::Print(5e-7f, "%.1f", true));
    EXPECT_EQ("0.50n", NumberText::Print(5e-10f, "%.2f", true));
    EXPECT_EQ("0.005m", NumberText::Print(5e-6f, "%.3f", true));
    EXPECT_EQ("-2000", NumberText::Print(-2000.0f, "%.0f", true));
    EXPECT_EQ("0", NumberText::Print(0.0f, "%.0f", true));
    EXPECT_EQ("0.05", NumberText::Print(0.05f, "%.2f", true));
    EXPECT_EQ("3.00000", NumberText::Print(3.0f, "%.5f", false));
    EXPECT_EQ("4", NumberText::Print(3.7f, "%.0f", false));
    EXPECT_EQ("-6.0 dB", NumberText::Print(-6.0f, "%.1f dB", false));
    EXPECT_EQ("inf", NumberText::Print(std::numeric_limits<float>::infinity(), "%.1f", true));
    // The widest value with the widest accepted format still prints whole.
    const std::string widest = NumberText::Print(std::numeric_limits<float>::max(), "%32.15f", false);
    // The text has 39 digits, a point and 15 decimals, 55 characters in all. The width of 32 is
    // only a minimum, so a buffer sized from it would cut the number.
    EXPECT_EQ(std::string("340282346638528859811704183484516925440.000000000000000"), widest);
}
