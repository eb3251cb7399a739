/*
 * Checks two histories that record points against increasing time in a ring and answer look-backs
 * from the newest point: one holds numbers, the other whole curves. A query is an offset from the
 * newest point's time, so capacity must be set and points added before anything but the default
 * comes back. Documents are checked by writing a history to text, sometimes damaging that text,
 * and reading it into another object that already exists. Other tests cover ring overflow, search
 * cost, ownership, cloning and creation through the factory registry.
 */
#include "params/CSweptValues.h"
#include "params/CSweptCurves.h"

#include "core/CFactoryRegistry.h"
#include "params/CConstantParamFunction.h"
#include "params/TParamFunction.h"
#include "params/tests/CountingListener.h"
#include "params/tests/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
class CSweptValuesTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, because curve documents name their curves by class
    // identifier and reading them back needs the factories in place.
    void SetUp() override { EnsureParamsRegistered(); }
};

/** Writes an object into a document and returns the document's text. */
template <class T> std::string WriteDocument(const T& object)
{
    CXMLArchive archive("History");
    EXPECT_TRUE(object.Write(archive));
    return SaveText(archive);
}

// Returns only the object's own verdict. Text that is not well-formed XML fails the expectation on
// loading instead, so a false result means that the content was refused and not the syntax.
template <class T> bool ReadDocument(const std::string& text, T& object)
{
    CXMLArchive archive("History");
    EXPECT_TRUE(archive.LoadText(text.data(), text.size())) << text;
    return object.Read(archive);
}

/** Replaces the first occurrence of `from` in `text`. */
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // A pattern that is absent is reported here and the text comes back unchanged, so a renamed
    // key in the written format shows up as a missing pattern and not as a puzzling read result.
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}
} // namespace

TEST_F(CSweptValuesTest, LooksBackAndInterpolatesBetweenRecordedPoints)
{
    CSweptValues history;
    history.SetCapacity(8);
    history.SetDefaultValue(-1.0f);
    // With no points, the default answers for every offset tried, zero included.
    EXPECT_EQ(-1.0f, history.GetValue(0.0f));
    EXPECT_EQ(-1.0f, history.GetValue(-3.0f));
    ASSERT_TRUE(history.AddPoint(1.0f, 10.0f));
    EXPECT_EQ(10.0f, history.GetValue(0.0f));
    // A lone point answers only at its own time: any look-back from it reaches before the recorded
    // window and gives the default.
    EXPECT_EQ(-1.0f, history.GetValue(-0.1f));
    ASSERT_TRUE(history.AddPoint(2.0f, 20.0f));
    ASSERT_TRUE(history.AddPoint(3.0f, 30.0f));

    struct Case
    {
        float x;
        float expected;
    };
    // Offsets count from the newest time, 3. So -0.5 means time 2.5, halfway between 20 and 30,
    // which gives 25. An offset of -2 lands exactly on the oldest point and already gives the
    // default, so the window is open at its old end. Positive offsets hold the newest value, 30.
    const Case cases[] = {{-0.5f, 25.0f}, {-1.0f, 20.0f}, {-2.0f, -1.0f},  {-5.0f, -1.0f},
                          {0.7f, 30.0f},  {-1.5f, 15.0f}, {-1e30f, -1.0f}, {1e30f, 30.0f}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.expected, history.GetValue(c.x)) << c.x;
    }
    // NaN is passed through, not turned into the default or the newest value.
    EXPECT_TRUE(std::isnan(history.GetValue(std::numeric_limits<float>::quiet_NaN())));

    CCountingListener heard;
    CSubscription subscription(history.GetChangeNotifier(), heard);
    // Times must strictly increase: a repeated time and a NaN time are both refused, without a
    // notification and without touching the stored 30.
    EXPECT_FALSE(history.AddPoint(3.0f, 99.0f));
    EXPECT_FALSE(history.AddPoint(std::numeric_limits<float>::quiet_NaN(), 99.0f));
    EXPECT_EQ(0, heard.count);
    EXPECT_EQ(30.0f, history.GetValue(0.0f));
    EXPECT_TRUE(history.AddPoint(4.0f, 40.0f));
    EXPECT_EQ(1, heard.count);

    // A history that was never sized has no slots, so it refuses points and answers with the
    // initial default of 0.
    CSweptValues unsized;
    EXPECT_FALSE(unsized.AddPoint(1.0f, 1.0f));
    EXPECT_EQ(0.0f, unsized.GetValue(0.0f));
}

TEST_F(CSweptValuesTest, CapacityIsAPowerOfTwoAndAFullRingKeepsTheNewestPoints)
{
    // Requests are rounded up to a power of two, with two edges to know: 0 still gives one slot,
    // and 1 gives two. A request beyond the limit is cut to kMaxCapacity.
    const uint32_t asked[] = {0, 1, 3, 8, 100, 0xFFFFFFFFu};
    const int32_t capacity[] = {1, 2, 4, 8, 128, CSweptTimeline::kMaxCapacity};
    for (size_t i = 0; i < sizeof(asked) / sizeof(asked[0]); ++i)
    {
        CSweptValues history;
        history.SetCapacity(asked[i]);
        EXPECT_EQ(capacity[i], history.GetCapacity()) << asked[i];
    }

    CSweptValues history;
    history.SetCapacity(4);
    // Six points go into four slots, so times 1 and 2 are overwritten and 3 to 6 remain. Index 0
    // is then the oldest kept point, wherever it sits in the ring.
    for (int i = 1; i <= 6; ++i)
    {
        ASSERT_TRUE(history.AddPoint(static_cast<float>(i), static_cast<float>(i * 10)));
    }
    ASSERT_EQ(4, history.GetPointsCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(static_cast<float>(i + 3), history.GetPointTime(i));
    }
    // The rate counts intervals, not points: 3 intervals over the 3 seconds from time 3 to 6 give
    // 1.
    EXPECT_FLOAT_EQ(1.0f, history.GetPointsPerSecond());
    // Time 6 - 2.5 = 3.5 lies between 30 and 40, giving 35. An offset of -3 hits the oldest kept
    // point exactly and yields the default, 0.
    EXPECT_FLOAT_EQ(35.0f, history.GetValue(-2.5f));
    EXPECT_EQ(0.0f, history.GetValue(-3.0f));
}

TEST_F(CSweptValuesTest, EvaluatingAWholeCurveCostsAboutOneStepPerPoint)
{
    const int32_t n = 4096;
    CSweptValues history;
    history.SetCapacity(n);
    // The extra 100 points make the ring wrap, so the search is measured across the wrap too. The
    // steps between ticks are 0.06, 0.06 and 0.03 in turn, so the times still strictly increase.
    for (int32_t i = 0; i < n + 100; ++i)
    {
        // Slightly uneven ticks, as a timer delivers them.
        ASSERT_TRUE(history.AddPoint(0.05f * static_cast<float>(i) + 0.01f * static_cast<float>(i % 3),
                                     static_cast<float>(i)));
    }
    // The counter is cumulative, so it is read after filling and only the difference is judged.
    const int64_t before = history.GetSearchSteps();
    const float span = static_cast<float>(n - 1) / history.GetPointsPerSecond();
    for (int32_t k = 0; k < n; ++k)
    {
        history.GetValue(-span * static_cast<float>(k) / static_cast<float>(n));
    }
    // The bound is 16384 steps for 4096 look-backs. Walking back from the newest point on every
    // query would take about n * n / 2, over 8 million.
    EXPECT_LT(history.GetSearchSteps() - before, 4 * static_cast<int64_t>(n));
}

TEST_F(CSweptValuesTest, WrittenHistoriesReadBackIdentical)
{
    CSweptValues values;
    values.SetCapacity(4);
    values.SetDuration(2.0f);
    values.SetDefaultValue(0.25f);
    for (int i = 1; i <= 6; ++i)
    {
        values.AddPoint(static_cast<float>(i) * 0.5f, static_cast<float>(i * i));
    }
    const std::string text = WriteDocument(values);
    CSweptValues read;
    ASSERT_TRUE(ReadDocument(text, read)) << text;
    // Comparing the rewritten text covers all the state that is written, including slots and
    // positions that GetValue alone would not reveal.
    EXPECT_EQ(text, WriteDocument(read));
    EXPECT_FLOAT_EQ(values.GetValue(-0.7f), read.GetValue(-0.7f));

    // Sized but empty is a valid state: it reads back successfully and keeps its capacity.
    CSweptValues sized;
    sized.SetCapacity(2);
    CSweptValues readSized;
    EXPECT_TRUE(ReadDocument(WriteDocument(sized), readSized));
    EXPECT_EQ(2, readSized.GetCapacity());

    CSweptCurves curves;
    curves.SetCapacity(2);
    CConstantParamFunction three(3.0f);
    curves.SetDefaultCurve(&three);
    curves.AddPoint(1.0f, TParamFunction<CFunctionsLibrary::Square>::GetInstance());
    curves.AddPoint(2.0f, TParamFunction<CFunctionsLibrary::Identity>::GetInstance());
    // Two slots are already taken, so this third point pushes out the Square curve at time 1.
    curves.AddPoint(4.0f, &three);
    const std::string curvesText = WriteDocument(curves);
    CSweptCurves readCurves;
    ASSERT_TRUE(ReadDocument(curvesText, readCurves)) << curvesText;
    EXPECT_EQ(curvesText, WriteDocument(readCurves));
    // Time 4 - 1 = 3 is midway between Identity at time 2 and the constant at time 4. Both curves
    // are evaluated at 0.5, giving 0.5 and 3, and the mean is 1.75.
    EXPECT_FLOAT_EQ(0.5f * (0.5f + 3.0f), readCurves.GetValue(-1.0f, 0.5f));
    // An offset older than the window evaluates the default curve, here the constant 3.
    EXPECT_FLOAT_EQ(3.0f, readCurves.GetValue(-5.0f, 0.5f));
}

TEST_F(CSweptValuesTest, BadDocumentsAreRejectedAndLeaveAnEmptyHistory)
{
    CSweptValues values;
    values.SetCapacity(4);
    values.SetDefaultValue(7.0f);
    values.AddPoint(1.0f, 1.0f);
    values.AddPoint(2.0f, 2.0f);
    const std::string good = WriteDocument(values);

    struct Case
    {
        const char* what;
        std::string text;
    };
    // Each case damages a document with four slots (mask 3) and two points in slots 0 and 1, which
    // is why the newest index is 1. For the mask of 2, valueCount is lowered to 3 as well, so that
    // it agrees with mask + 1 and the slot count that is no power of two is what remains wrong.
    const Case cases[] = {
        {"lists shorter than the mask", Replace(good, "<mask>3</mask>", "<mask>7</mask>")},
        {"mask that is no capacity",
         Replace(Replace(good, "<mask>3</mask>", "<mask>2</mask>"), "<valueCount>4", "<valueCount>3")},
        {"newest slot outside the ring",
         Replace(good, "<currentIndex>1</currentIndex>", "<currentIndex>99</currentIndex>")},
        {"negative newest slot with points",
         Replace(good, "<currentIndex>1</currentIndex>", "<currentIndex>-7</currentIndex>")},
        {"more points than slots",
         Replace(good, "<pointsCount>2</pointsCount>", "<pointsCount>1000</pointsCount>")},
        {"a count far beyond the items", Replace(good, "<valueCount>4", "<valueCount>1000")},
        {"a huge count", Replace(good, "<timeCount>4", "<timeCount>2147483647")},
        {"a negative count", Replace(good, "<valueCount>4", "<valueCount>-4")},
        {"times that do not increase", Replace(good, "<time1>2</time1>", "<time1>0.5</time1>")},
        {"a missing key", Replace(good, "<pointsPerSecond>", "<pointsPerSecondX>")},
    };
    for (const Case& c : cases)
    {
        CSweptValues read;
        // The target starts with a capacity and a point, so the checks below prove that a failed
        // read discards the earlier state and does not merely leave a fresh object empty.
        read.SetCapacity(8);
        read.AddPoint(1.0f, 5.0f);
        std::string text = c.text;
        if (std::string(c.what) == "a missing key")
        {
            // The table renames only the opening tag. The closing tag has to follow, or the text
            // would fail to load as XML before the missing key is ever looked up.
            text = Replace(text, "</pointsPerSecond>", "</pointsPerSecondX>");
        }
        EXPECT_FALSE(ReadDocument(text, read)) << c.what;
        EXPECT_EQ(0, read.GetCapacity()) << c.what;
        EXPECT_EQ(0, read.GetPointsCount()) << c.what;
        EXPECT_EQ(0.0f, read.GetValue(0.0f)) << c.what;
        EXPECT_EQ(0.0f, read.GetValue(-1.0f)) << c.what;
        // After a failed read there are no slots, so the history accepts nothing until it is sized
        // again.
        EXPECT_FALSE(read.AddPoint(10.0f, 1.0f)) << c.what;
    }

    CSweptValues tiny;
    tiny.SetCapacity(0);
    CSweptValues readTiny;
    // A capacity request of 0 produces a single slot, and a document written from that state is
    // refused on reading.
    EXPECT_FALSE(ReadDocument(WriteDocument(tiny), readTiny));

    // A curve history whose recorded window holds a null curve.
    CSweptCurves curves;
    curves.SetCapacity(4);
    curves.AddPoint(1.0f, TParamFunction<CFunctionsLibrary::Square>::GetInstance());
    curves.AddPoint(2.0f, TParamFunction<CFunctionsLibrary::Square>::GetInstance());
    const std::string goodCurves = WriteDocument(curves);
    const size_t at = goodCurves.find("<value0>");
    const size_t end = goodCurves.find("</value0>");
    ASSERT_NE(std::string::npos, end);
    std::string nullInWindow = goodCurves;
    // The 9 is the length of the closing tag, so the whole element is replaced. Slot 0 belongs to
    // the two recorded points, and a null curve there could not be evaluated.
    nullInWindow.replace(at, end + 9 - at, "<value0><isNull>1</isNull></value0>");
    const std::string unknownClass = Replace(goodCurves, TParamFunction<CFunctionsLibrary::Square>::CLASS_ID,
                                             "{00000000-0000-0000-0000-000000000000}");
    const std::string noDefault =
        Replace(goodCurves, "<defaultValue><isNull>0</isNull>", "<defaultValue><isNull>1</isNull>");
    // Raising the count to 3 pulls a slot that was never filled into the recorded window. A null
    // default curve is refused as well, although an offset outside the window would need it.
    for (const std::string& text :
         {nullInWindow, unknownClass, noDefault, Replace(goodCurves, "<pointsCount>2", "<pointsCount>3")})
    {
        CSweptCurves read;
        EXPECT_FALSE(ReadDocument(text, read)) << text;
        EXPECT_EQ(0, read.GetCapacity());
        EXPECT_EQ(0.0f, read.GetValue(0.0f, 0.5f));
        EXPECT_EQ(0.0f, read.GetValue(-1.0f, 0.5f));
    }
}

TEST_F(CSweptValuesTest, CurveHistoriesOwnTheirCurvesAndClonesOwnTheirOwn)
{
    auto source = std::make_unique<CSweptCurves>();
    source->SetCapacity(4);
    CConstantParamFunction level(2.0f);
    EXPECT_FALSE(source->AddPoint(1.0f, nullptr));
    ASSERT_TRUE(source->AddPoint(1.0f, &level));
    level.SetValue(4.0f); // the history keeps its own copy
    ASSERT_TRUE(source->AddPoint(2.0f, &level));
    EXPECT_FLOAT_EQ(4.0f, source->GetValue(0.0f, 0.3f));
    // Time 1.5 lies midway between the copies holding 2 and 4. Had the history kept the pointer,
    // both points would read 4.
    EXPECT_FLOAT_EQ(3.0f, source->GetValue(-0.5f, 0.3f));
    EXPECT_FLOAT_EQ(0.0f, source->GetValue(-2.0f, 0.3f));

    std::unique_ptr<I2ParamsFunction> clone(source->Clone());
    // The source is destroyed before the clone is queried, so the clone cannot lean on curves
    // owned by the source.
    source.reset();
    EXPECT_FLOAT_EQ(3.0f, clone->GetValue(-0.5f, 0.3f));
    EXPECT_FLOAT_EQ(0.0f, clone->GetValue(-2.0f, 0.3f));

    CSweptValues values;
    values.SetCapacity(2);
    values.AddPoint(1.0f, 1.0f);
    values.AddPoint(2.0f, 3.0f);
    std::unique_ptr<IParamFunction> valuesClone(values.Clone());
    values.SetCapacity(2);
    EXPECT_FLOAT_EQ(2.0f, valuesClone->GetValue(-0.5f));
}

TEST_F(CSweptValuesTest, BothHistoriesAreCreatedByTheirClassIdentifiers)
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    EXPECT_STREQ("{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", CSweptValues::CLASS_ID);
    EXPECT_STREQ("{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", CSweptCurves::CLASS_ID);
    std::unique_ptr<IParamFunction> values(
        registry.CreateAs<IParamFunction>(CSweptValues::CLASS_ID, IParamFunction::INTERFACE_ID));
    ASSERT_NE(nullptr, values);
    EXPECT_STREQ(CSweptValues::CLASS_ID, values->GetClassID());
    // Asking for the class's own identifier has to yield a pointer to the object itself, because
    // the static_cast performs no check at run time.
    std::unique_ptr<CSweptValues> valuesSelf(
        static_cast<CSweptValues*>(registry.Create(CSweptValues::CLASS_ID, CSweptValues::CLASS_ID)));
    EXPECT_NE(nullptr, valuesSelf);
    std::unique_ptr<I2ParamsFunction> curves(
        registry.CreateAs<I2ParamsFunction>(CSweptCurves::CLASS_ID, I2ParamsFunction::INTERFACE_ID));
    ASSERT_NE(nullptr, curves);
    EXPECT_STREQ(CSweptCurves::CLASS_ID, curves->GetClassID());
    // Values depend on the offset alone and curves on an offset plus an argument, so each class
    // refuses the other's interface with null.
    EXPECT_EQ(nullptr, registry.Create(CSweptValues::CLASS_ID, I2ParamsFunction::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(CSweptCurves::CLASS_ID, IParamFunction::INTERFACE_ID));

    // Through a polymorphic pointer, as a saved state holds it.
    CSweptValues sized;
    sized.SetCapacity(4);
    sized.AddPoint(1.0f, 2.0f);
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&sized, IParamFunction::INTERFACE_ID);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2.0f, copy->GetValue(0.0f));
}
