/*
 * Tests a function built from two part functions and a third that merges their results. Parts are
 * either borrowed from the caller or owned, and clones and combinations read from an archive own
 * theirs. The reading tests build records by hand from ConstantPointer and check that damaged
 * input reports failure yet leaves a combination that can be evaluated.
 */
#include "params/CParamFunctionsCombination.h"
#include "params/CConstantParamFunction.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"
#include "params/tests/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using L = CFunctionsLibrary;

// SetUp runs before every test, so the registration call has to tolerate being repeated.
class CParamFunctionsCombinationTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureParamsRegistered(); }
};

/** Reads a combination from `body` (the keys of its record). */
std::unique_ptr<CParamFunctionsCombination> ReadCombination(const std::string& body, bool& read)
{
    const std::string text = "<D>" + body + "</D>";
    CXMLArchive archive("D");
    EXPECT_TRUE(archive.LoadText(text.data(), text.size())) << text;
    auto combination = std::make_unique<CParamFunctionsCombination>();
    read = combination->Read(archive);
    return combination;
}

// Builds the record of a pointer to a constant function: a null flag, the class identifier that
// selects what to create, and the content that object reads. The value is written with six
// decimals, so 3 becomes 3.000000.
std::string ConstantPointer(const char* key, float value)
{
    return std::string("<") + key + "><isNull>0</isNull><type>" + CConstantParamFunction::CLASS_ID +
           "</type><content><value>" + std::to_string(value) + "</value></content></" + key + ">";
}
} // namespace

TEST_F(CParamFunctionsCombinationTest, MergesTheTwoPartsWithTheCombineFunction)
{
    CConstantParamFunction three(3.0f);
    CConstantParamFunction five(5.0f);
    T2ParamsFunction<L::Max> max;
    // The parts are borrowed, so they are declared earlier and outlive the combination. Both
    // constants ignore x, which leaves (3 + 5) / 2 = 4 for the average and 5 for the maximum at
    // any input.
    const CParamFunctionsCombination average(&three, &five, T2ParamsFunction<L::Average>::GetInstance(),
                                             EPartsOwnership::Borrowed);
    const CParamFunctionsCombination maximum(&three, &five, &max, EPartsOwnership::Borrowed);
    for (float x : {-100.0f, 0.0f, 20000.0f})
    {
        EXPECT_EQ(4.0f, average.GetValue(x));
        EXPECT_EQ(5.0f, maximum.GetValue(x));
    }
    // A default combination passes its argument through, the behaviour the broken records below
    // fall back to.
    const CParamFunctionsCombination defaults;
    EXPECT_EQ(7.0f, defaults.GetValue(7.0f));
    EXPECT_FALSE(defaults.OwnsParts());

    // A copy owns clones: it outlives the borrowed originals' changes.
    std::unique_ptr<IParamFunction> copy(maximum.Clone());
    three.SetValue(9.0f);
    EXPECT_EQ(9.0f, maximum.GetValue(0.0f));
    EXPECT_EQ(5.0f, copy->GetValue(0.0f));
}

TEST_F(CParamFunctionsCombinationTest, RoundTripKeepsPartsAndCombineFunction)
{
    CConstantParamFunction three(3.0f);
    CConstantParamFunction five(5.0f);
    T2ParamsFunction<L::Max> max;
    CParamFunctionsCombination maximum(&three, &five, &max, EPartsOwnership::Borrowed);
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&maximum, IParamFunction::INTERFACE_ID);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5.0f, copy->GetValue(1.0f));
    const auto* combination = dynamic_cast<const CParamFunctionsCombination*>(copy.get());
    ASSERT_NE(nullptr, combination);
    // The source only borrowed its parts, but the parts read back were created by the read and
    // have no other owner.
    EXPECT_TRUE(combination->OwnsParts());
    // Wrapping one side in a string compares the identifiers by content and not by address.
    EXPECT_EQ(std::string(T2ParamsFunction<L::Max>::CLASS_ID),
              combination->GetCombineFunction()->GetClassID());
}

TEST_F(CParamFunctionsCombinationTest, MissingOrBrokenPartsReadAsDefaults)
{
    // Starts as true so that a read that never reported its result would fail the first check.
    bool read = true;
    // No combine function: a working average of the two parts read.
    auto noCombine = ReadCombination(ConstantPointer("func1", 3.0f) + ConstantPointer("func2", 5.0f), read);
    EXPECT_FALSE(read);
    EXPECT_EQ(4.0f, noCombine->GetValue(0.0f));

    // Unknown classes, null pointers and missing keys never leave a part empty.
    const std::string unknown = "<func1><isNull>0</isNull><type>{00000000-0000-0000-0000-000000000000}</type>"
                                "<content/></func1>";
    const std::string null = "<func2><isNull>1</isNull></func2>";
    auto broken = ReadCombination(unknown + null, read);
    EXPECT_FALSE(read);
    EXPECT_EQ(6.0f, broken->GetValue(6.0f));
    auto empty = ReadCombination("", read);
    EXPECT_FALSE(read);
    EXPECT_EQ(-2.0f, empty->GetValue(-2.0f));
    // A combination nested in its own parts reads as far as the archive allows and stays usable.
    std::string nested = ConstantPointer("func1", 1.0f);
    // Each pass wraps the text built so far as the second part of a new combination, giving 40
    // levels; the innermost has only a first part, which ends the chain.
    for (int depth = 0; depth < 40; ++depth)
    {
        nested = std::string("<func2><isNull>0</isNull><type>") + CParamFunctionsCombination::CLASS_ID +
                 "</type><content>" + ConstantPointer("func1", 1.0f) +
                 (depth == 0 ? std::string() : nested.substr(0)) + "</content></func2>";
    }
    auto deep = ReadCombination(ConstantPointer("func1", 1.0f) + nested, read);
    // The input 1 makes the answer independent of where reading stops: the constants give 1, a
    // default passes 1 through, and the average of 1 and 1 is 1 at each level.
    EXPECT_EQ(1.0f, deep->GetValue(1.0f));
}
