#pragma once

#include "params/CParamFunctionList.h"
#include "params/IObservableParamFunction.h"

/**
 * The phase of stages in series: the sum of its entries' phases (each in
 * turns), wrapped into 0..1 so that it stays on the phase curve's axis. Null
 * entries are skipped. Borrows its entries; a clone owns clones of them.
 */
class CPhaseSumFunction : public CParamFunctionList, public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{5B0F3C2E-7A41-4d6e-9C8B-2E1D4F6A8B13}";

    /** `count` null entries; the owner fills them with SetAt. */
    explicit CPhaseSumFunction(int32_t count = 0, bool owned = false);

    float GetValue(float x) const override;
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CPhaseSumFunction(const CPhaseSumFunction& other) = default;
};
