/*
 * Turns a curve number into its name or its pair of shared functions, and a name back into its
 * number. Both tables are indexed by the curve number, so their rows must stay in step.
 */
#include "params/ResponseCurves.h"

#include "params/TParamFunction.h"

#include <cstring>

namespace
{
const char* const kNames[kResponseCurveCount] = {"Log3", "Log2",   "Log1", "Log0",   "Square Root",
                                                 "Log",  "Linear", "Exp",  "Square", "Exp0",
                                                 "Exp1", "Exp2",   "Exp3"};

using L = CFunctionsLibrary;

struct CurveFunctions
{
    IParamFunction* (*response)();
    IParamFunction* (*inverse)();
};

// Row 4 is SquareRoot then Square, row 8 the reverse. The rows hold the addresses of GetInstance,
// so the table itself fetches no instance until a lookup calls it.
const CurveFunctions kFunctions[kResponseCurveCount] = {
    {&TParamFunction<L::NormLog3>::GetInstance, &TParamFunction<L::NormExp3>::GetInstance},
    {&TParamFunction<L::NormLog2>::GetInstance, &TParamFunction<L::NormExp2>::GetInstance},
    {&TParamFunction<L::NormLog1>::GetInstance, &TParamFunction<L::NormExp1>::GetInstance},
    {&TParamFunction<L::Identity>::GetInstance, &TParamFunction<L::Identity>::GetInstance},
    {&TParamFunction<L::SquareRoot>::GetInstance, &TParamFunction<L::Square>::GetInstance},
    {&TParamFunction<L::NormLog>::GetInstance, &TParamFunction<L::NormExp>::GetInstance},
    {&TParamFunction<L::Identity>::GetInstance, &TParamFunction<L::Identity>::GetInstance},
    {&TParamFunction<L::NormExp>::GetInstance, &TParamFunction<L::NormLog>::GetInstance},
    {&TParamFunction<L::Square>::GetInstance, &TParamFunction<L::SquareRoot>::GetInstance},
    {&TParamFunction<L::Identity>::GetInstance, &TParamFunction<L::Identity>::GetInstance},
    {&TParamFunction<L::NormExp1>::GetInstance, &TParamFunction<L::NormLog1>::GetInstance},
    {&TParamFunction<L::NormExp2>::GetInstance, &TParamFunction<L::NormLog2>::GetInstance},
    {&TParamFunction<L::NormExp3>::GetInstance, &TParamFunction<L::NormLog3>::GetInstance},
};
} // namespace

void GetResponseCurveFunctions(int32_t curve, IParamFunction*& response, IParamFunction*& inverse)
{
    // Checked before indexing: -1 or 13 becomes 6, whose row yields Identity twice.
    if (curve < 0 || curve >= kResponseCurveCount)
    {
        curve = kLinearResponseCurve;
    }
    response = kFunctions[curve].response();
    inverse = kFunctions[curve].inverse();
}

const char* GetResponseCurveName(int32_t curve)
{
    // Unlike the function lookup, there is no fallback to linear here, so a caller can tell an
    // unknown number.
    if (curve < 0 || curve >= kResponseCurveCount)
    {
        return nullptr;
    }
    return kNames[curve];
}

int32_t FindResponseCurve(const char* name)
{
    // strcmp needs a valid string, so null is answered like an unknown name.
    if (name == nullptr)
    {
        return -1;
    }
    for (int32_t curve = 0; curve < kResponseCurveCount; ++curve)
    {
        // "Log0" gives 3, not 6, although both rows use Identity; "linear" matches nothing because
        // of its lower-case l.
        if (std::strcmp(kNames[curve], name) == 0)
        {
            return curve;
        }
    }
    return -1;
}
