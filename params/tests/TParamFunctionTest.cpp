/*
 * Checks that function objects evaluate their library function, that shared instances stay the
 * same between calls, and that clones are separate objects with their own notifier.
 */
#include "params/TParamFunction.h"
#include "params/T2ParamsFunction.h"

#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using L = CFunctionsLibrary;

} // namespace

TEST(TParamFunctionTest, SharedInstancesAreStableAndClonesAreIndependent)
{
    IParamFunction* identity = TParamFunction<L::Identity>::GetInstance();
    EXPECT_EQ(identity, TParamFunction<L::Identity>::GetInstance());
    EXPECT_NE(identity, TParamFunction<L::Square>::GetInstance());

    // The caller owns a clone, hence the unique_ptr; the pointer from GetInstance is shared and
    // must not be deleted here.
    std::unique_ptr<IParamFunction> clone(identity->Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(identity, clone.get());
    EXPECT_STREQ(identity->GetClassID(), clone->GetClassID());
    EXPECT_EQ(0.37f, clone->GetValue(0.37f));
    clone.reset();
    // Evaluated after the clone is gone, to show that destroying a clone leaves the shared
    // instance usable.
    EXPECT_EQ(-4.0f, identity->GetValue(-4.0f));

    I2ParamsFunction* average = T2ParamsFunction<L::Average>::GetInstance();
    EXPECT_EQ(average, T2ParamsFunction<L::Average>::GetInstance());
    std::unique_ptr<I2ParamsFunction> averageClone(average->Clone());
    EXPECT_NE(average, averageClone.get());
    EXPECT_EQ(1.5f, averageClone->GetValue(1.0f, 2.0f));
}

TEST(TParamFunctionTest, ObjectsEvaluateTheirLibraryFunction)
{
    TParamFunction<L::TodB> todB;
    EXPECT_EQ(0.0f, todB.GetValue(1.0f));
    EXPECT_EQ(-INFINITY, todB.GetValue(0.0f));
    TParamFunction<L::Exp> exp;
    // e^100 is about 2.7e43, beyond the largest float (about 3.4e38), so the result overflows to
    // infinity.
    EXPECT_EQ(INFINITY, exp.GetValue(100.0f));
    T2ParamsFunction<L::Max> max;
    // Argument order matters with NaN: every ordered comparison with it is false, and the first
    // argument is the one returned in both cases.
    EXPECT_TRUE(std::isnan(max.GetValue(NAN, 1.0f)));
    EXPECT_EQ(1.0f, max.GetValue(1.0f, NAN));
    T2ParamsFunction<L::Difference> difference;
    EXPECT_EQ(-3.0f, difference.GetValue(2.0f, 5.0f));
}

TEST(TParamFunctionTest, CloneHasItsOwnEmptyListenerList)
{
    TParamFunction<L::Square> square;
    CCountingListener listener;
    square.GetChangeNotifier()->AddListener(&listener);
    std::unique_ptr<IParamFunction> clone(square.Clone());
    auto* observable = dynamic_cast<IObservableParamFunction*>(clone.get());
    ASSERT_NE(nullptr, observable);
    EXPECT_NE(square.GetChangeNotifier(), observable->GetChangeNotifier());
    // Deleting through the function interface destroys the whole object (checked under the sanitizers).
    clone.reset();
    // The listener is declared after square and so destroyed first; removing it leaves no dangling
    // pointer in the notifier.
    square.GetChangeNotifier()->RemoveListener(&listener);
    EXPECT_EQ(0, listener.count);
}
