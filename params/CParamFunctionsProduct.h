#pragma once

#include "params/CParamFunctionList.h"
#include "params/IObservableParamFunction.h"

/**
 * The product of its entries' values at the same argument. Null entries are
 * skipped; with none it is 1. Ownership as CParamFunctionsComposition.
 */
class CParamFunctionsProduct : public CParamFunctionList, public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{3D5E106B-C306-476c-8817-24E755168A5C}";

    /** `count` null entries; the owner fills them with SetAt. */
    explicit CParamFunctionsProduct(int32_t count = 0, bool owned = false);

    float GetValue(float x) const override;
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CParamFunctionsProduct(const CParamFunctionsProduct& other) = default;
};
