/*
 * Tests lookup tables that interpolate evenly spaced samples, with a constrained spline or
 * linearly, and the parameter functions that wrap them. Samples are stored with copies of the end
 * samples beside them as guards, so that interpolation near the ends has neighbours to read. The
 * first tests check the curves and the handling of arguments, the later ones saving, loading and
 * creation by class identifier. Loading is also fed inconsistent records, after which each table
 * must still give finite values.
 */
#include "params/TLUTParamFunction.h"
#include "params/tests/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CSplineTable = TLookupTable<float, TConstrainedSplineInterpolator<float>>;
using CLinearTable = TLookupTable<float, TLinearInterpolator<float>>;

// The constructor fixes the sample count. With n samples, sample i sits at min + i * (max - min) /
// (n - 1), so {1, 3, -1} over 10..20 lies at 10, 15 and 20.
template <class TTable> TTable MakeTable(const std::vector<float>& samples, float min, float max)
{
    TTable table(static_cast<int32_t>(samples.size()));
    table.SetMin(min);
    table.SetMax(max);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        table.SetSample(static_cast<int32_t>(i), samples[i]);
    }
    return table;
}

class CurveFunctionsTest : public ::testing::Test
{
protected:
    // Runs before each test, but the registrations sit in function-local statics and happen once
    // per program. The round-trip and factory tests need them to create functions from class
    // identifiers.
    void SetUp() override { EnsureParamsRegistered(); }
};

/** Reads `content` as the "content" of a spline-table function in a document; the function afterwards. */
struct ReadResult
{
    // What Read returned. The function is kept even when this is false, so that tests can inspect
    // the state a failed read leaves behind.
    bool read = false;
    std::unique_ptr<CSplineLUTParamFunction> function;
};

[[maybe_unused]] ReadResult ReadFunctionRecord(const std::string& functionRecord,
                                               const CSplineLUTParamFunction* start = nullptr)
{
    const std::string text = "<Document><function>" + functionRecord + "</function></Document>";
    CXMLArchive archive("Document");
    EXPECT_TRUE(archive.LoadText(text.data(), text.size())) << text;
    ReadResult result;
    // Works on a copy of `start`, so one starting table serves many records, and samples that
    // survive the read can be recognised.
    result.function.reset(start != nullptr ? new CSplineLUTParamFunction(*start)
                                           : new CSplineLUTParamFunction());
    result.read = result.function->Read(archive);
    return result;
}
} // namespace

TEST_F(CurveFunctionsTest, SplineNeverOvershootsAndFollowsStraightLines)
{
    const CSplineTable top = MakeTable<CSplineTable>({0, 10, 10, 0}, 0, 3);
    // Both neighbours are 10, and a spline with free slopes would bulge above them here.
    EXPECT_EQ(10.0f, top.GetValue(1.5f));
    for (float x = 0.0f; x <= 3.0f; x += 0.05f)
    {
        EXPECT_LE(top.GetValue(x), 10.0f + 1e-5f) << x;
        EXPECT_GE(top.GetValue(x), -1e-5f) << x;
    }
    const CSplineTable line = MakeTable<CSplineTable>({0, 1, 2, 3}, 0, 3);
    // Inside the line both end slopes are 1; the outer segments flatten
    // towards the guards, which repeat the end samples.
    for (float x : {1.0f, 1.3f, 1.5f, 1.75f, 2.0f})
    {
        EXPECT_NEAR(x, line.GetValue(x), 1e-6) << x;
    }
    // Only the bounds are checked, since the flattened outer segment need not pass through 0.5 at
    // this point.
    EXPECT_GT(line.GetValue(0.5f), 0.0f);
    EXPECT_LT(line.GetValue(0.5f), 1.0f);
    // A monotone step stays monotone between its samples.
    const CSplineTable step = MakeTable<CSplineTable>({0, 0, 1, 1, 5}, 0, 4);
    float previous = step.GetValue(0.0f);
    for (float x = 0.0f; x <= 4.0f; x += 0.01f)
    {
        const float value = step.GetValue(x);
        // The small allowance is for float rounding on the flat stretches, where neighbouring
        // values should be equal.
        EXPECT_GE(value, previous - 1e-6f) << x;
        previous = value;
    }
}

TEST_F(CurveFunctionsTest, LinearInterpolatesBetweenSamples)
{
    const CLinearTable table = MakeTable<CLinearTable>({1, 3, -1}, 10, 20);
    // 12.5 is halfway between the samples 1 and 3, and 17.5 halfway between 3 and -1.
    EXPECT_FLOAT_EQ(2.0f, table.GetValue(12.5f));
    EXPECT_FLOAT_EQ(1.0f, table.GetValue(17.5f));
    EXPECT_FLOAT_EQ(-1.0f, table.GetValue(20.0f));
}

TEST_F(CurveFunctionsTest, ArgumentsOutsideTheRangeReadTheEndSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CSplineTable spline = MakeTable<CSplineTable>({4, 7, 9}, -1, 1);
    const CLinearTable linear = MakeTable<CLinearTable>({4, 7, 9}, -1, 1);
    // NaN fails every ordered comparison, so it needs a defined place; it reads the first sample,
    // like arguments below the minimum.
    for (float x : {-1.5f, -inf, nan})
    {
        EXPECT_EQ(4.0f, spline.GetValue(x)) << x;
        EXPECT_EQ(4.0f, linear.GetValue(x)) << x;
    }
    // The maximum itself has to give the last sample exactly, although no further sample follows
    // it to interpolate towards.
    for (float x : {1.0f, 2.0f, inf})
    {
        EXPECT_EQ(9.0f, spline.GetValue(x)) << x;
        EXPECT_EQ(9.0f, linear.GetValue(x)) << x;
    }
    // min = max: every argument reads sample 0.
    const CSplineTable point = MakeTable<CSplineTable>({6, 8}, 2, 2);
    for (float x : {-5.0f, 2.0f, 5.0f, nan})
    {
        EXPECT_EQ(6.0f, point.GetValue(x)) << x;
    }
    // Reversed bounds and empty tables read inside their storage.
    const CSplineTable reversed = MakeTable<CSplineTable>({1, 2, 3}, 5, -5);
    for (float x : {-10.0f, 0.0f, 10.0f, nan})
    {
        const float value = reversed.GetValue(x);
        // No particular value is promised for reversed bounds, only one within the samples. A NaN
        // result would fail both comparisons.
        EXPECT_TRUE(value >= 1.0f && value <= 3.0f) << x;
    }
    // A default table has no storage at all, so reading it must return 0 without touching a
    // sample.
    const CSplineTable empty;
    EXPECT_EQ(0.0f, empty.GetValue(1.0f));
    EXPECT_EQ(nullptr, empty.GetStorage());
}

TEST_F(CurveFunctionsTest, EndSamplesKeepTheirGuards)
{
    CSplineTable spline = MakeTable<CSplineTable>({1, 2, 3}, 0, 2);
    // Three spline samples take six floats: s[0] repeats the first sample, s[1] to s[3] are the
    // samples, and s[4] and s[5] repeat the last. The pointer is kept across the SetSample calls
    // below, which write into the same storage.
    const float* s = spline.GetStorage();
    EXPECT_EQ(1.0f, s[0]);
    EXPECT_EQ(3.0f, s[4]);
    EXPECT_EQ(3.0f, s[5]);
    spline.SetSample(0, -4.0f);
    spline.SetSample(2, 8.0f);
    spline.SetSample(3, 99.0f); // past the end: ignored
    // Changing an end sample must update its guards too, or the curve would bend towards the old
    // value. Sample 3 would fall on s[4], so a missing bounds check would show up there as 99.
    EXPECT_EQ(-4.0f, s[0]);
    EXPECT_EQ(8.0f, s[4]);
    EXPECT_EQ(8.0f, s[5]);
    CLinearTable linear = MakeTable<CLinearTable>({1, 2, 3}, 0, 2);
    linear.SetSample(2, 6.0f);
    // The linear table has no leading guard: its samples start at index 0, and one copy of the
    // last follows them.
    EXPECT_EQ(6.0f, linear.GetStorage()[3]);
}

TEST_F(CurveFunctionsTest, RoundTripRestoresRangeAndSamples)
{
    CSplineLUTParamFunction function(MakeTable<CSplineTable>({-120.0f, -3.5f, 7.25f}, 0.0f, 22000.0f));
    std::string xml;
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&function, IParamFunction::INTERFACE_ID, &xml);
    ASSERT_NE(nullptr, copy) << xml;
    // The reader only knows the interface, so the cast confirms that the factory picked the spline
    // class from the saved identifier.
    auto* table = dynamic_cast<CSplineLUTParamFunction*>(copy.get());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(3, table->GetTable().GetCount());
    EXPECT_EQ(0.0f, table->GetTable().GetMin());
    EXPECT_EQ(22000.0f, table->GetTable().GetMax());
    const float* s = table->GetTable().GetStorage();
    // Includes the guards, which shows that they are correct again after loading.
    const std::vector<float> expected = {-120.0f, -120.0f, -3.5f, 7.25f, 7.25f, 7.25f};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i], s[i]) << i;
    }
    // Exact equality is fair, as both tables hold the same floats and run the same interpolation.
    EXPECT_EQ(function.GetValue(5000.0f), copy->GetValue(5000.0f));

    CLinearLUTParamFunction linear(MakeTable<CLinearTable>({1.0f, 2.0f}, 0.0f, 1.0f));
    std::unique_ptr<IParamFunction> linearCopy =
        RoundTripPointer<IParamFunction>(&linear, IParamFunction::INTERFACE_ID);
    ASSERT_NE(nullptr, linearCopy);
    EXPECT_EQ(std::string(CLinearLUTParamFunction::CLASS_ID), linearCopy->GetClassID());
    EXPECT_FLOAT_EQ(1.5f, linearCopy->GetValue(0.5f));
}

TEST_F(CurveFunctionsTest, HostileDocumentsFailWithoutTouchingOutsideTheSamples)
{
    // "AACAPwAAAEA=" holds the two floats 1 and 2.
    const CSplineLUTParamFunction start(MakeTable<CSplineTable>({5.0f, 6.0f, 7.0f}, 0.0f, 2.0f));
    struct Case
    {
        const char* record;
        bool read;
        int32_t count;
    };
    // The read result reports missing parts, not unusable ones: a count that disagrees with the
    // data still returns true and keeps the three samples. A failed read can have changed the
    // table, as the record without a minimum returns false but leaves two samples.
    const Case cases[] = {
        {"<min>0</min><max>1</max><valuesCount>2</valuesCount><values>AACAPwAAAEA=</values>", true, 2},
        // A count that does not match the data leaves the samples.
        {"<min>0</min><max>1</max><valuesCount>3</valuesCount><values>AACAPwAAAEA=</values>", true, 3},
        {"<min>0</min><max>1</max><valuesCount>-2</valuesCount><values>AACAPwAAAEA=</values>", true, 3},
        // count * 4 overflows 32 bits to 8, the length of the data.
        {"<min>0</min><max>1</max><valuesCount>1073741826</valuesCount><values>AACAPwAAAEA=</values>", true,
         3},
        {"<min>0</min><max>1</max><valuesCount>2147483647</valuesCount><values></values>", true, 3},
        // Missing parts: no count, no values, no bounds.
        {"<min>0</min><max>1</max>", false, 3},
        {"<min>0</min><max>1</max><valuesCount>2</valuesCount>", false, 3},
        {"<max>1</max><valuesCount>2</valuesCount><values>AACAPwAAAEA=</values>", false, 2},
        {"<min>0</min><max>1</max><valuesCount>0</valuesCount><values></values>", true, 0},
    };
    for (const Case& c : cases)
    {
        const ReadResult result = ReadFunctionRecord(c.record, &start);
        EXPECT_EQ(c.read, result.read) << c.record;
        const auto& table = result.function->GetTable();
        EXPECT_EQ(c.count, table.GetCount()) << c.record;
        // Every argument reads inside the samples (or 0 for the empty table).
        for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()})
        {
            const float value = result.function->GetValue(x);
            EXPECT_TRUE(std::isfinite(value)) << c.record << " at " << x;
        }
    }
    const ReadResult good = ReadFunctionRecord(cases[0].record, &start);
    EXPECT_EQ(1.0f, good.function->GetValue(0.0f));
    // With the starting maximum of 2 this argument would fall between the samples, so reading
    // exactly 2 shows that the bounds were replaced as well.
    EXPECT_EQ(2.0f, good.function->GetValue(1.0f));
    // A count above what any table takes is refused before it sizes anything.
    const ReadResult huge = ReadFunctionRecord(
        "<min>0</min><max>1</max><valuesCount>16777217</valuesCount><values>AACAPwAAAEA=</values>", &start);
    // 16777217 * 4 is 67108868, which fits in 32 bits, so this count does not wrap like the one in
    // the table above.
    EXPECT_EQ(3, huge.function->GetTable().GetCount());
}

TEST_F(CurveFunctionsTest, FactoryMakesEmptyTablesForTheirOwnIdentifiersOnly)
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    for (const char* id : {CSplineLUTParamFunction::CLASS_ID, CLinearLUTParamFunction::CLASS_ID})
    {
        std::unique_ptr<IParamFunction> asInterface(
            registry.CreateAs<IParamFunction>(id, IParamFunction::INTERFACE_ID));
        ASSERT_NE(nullptr, asInterface) << id;
        EXPECT_EQ(std::string(id), asInterface->GetClassID());
        // A newly created table has no samples and gives 0 until it is filled.
        EXPECT_EQ(0.0f, asInterface->GetValue(1.0f));
        // A class also answers to its own identifier as the requested interface, but not to that
        // of the other table class, which gives null below.
        std::unique_ptr<IParamFunction> asSelf(registry.CreateAs<IParamFunction>(id, id));
        EXPECT_NE(nullptr, asSelf) << id;
    }
    EXPECT_EQ(nullptr, registry.CreateAs<IParamFunction>(CSplineLUTParamFunction::CLASS_ID,
                                                         CLinearLUTParamFunction::CLASS_ID));
}
