/*
 * Folds the values of a list of functions into one running product.
 */
#include "params/CParamFunctionsProduct.h"

CParamFunctionsProduct::CParamFunctionsProduct(int32_t count, bool owned) : CParamFunctionList(count, owned)
{
}

float CParamFunctionsProduct::GetValue(float x) const
{
    float p = 1.0f;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (const IParamFunction* function = GetAt(i))
        {
            // Each factor is multiplied in double and rounded back to float, so 0.5 followed by 4
            // gives 2.
            p = static_cast<float>(static_cast<double>(function->GetValue(x)) * static_cast<double>(p));
        }
    }
    return p;
}

IParamFunction* CParamFunctionsProduct::Clone() const
{
    return new CParamFunctionsProduct(*this);
}
