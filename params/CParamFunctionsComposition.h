#pragma once

#include "params/CParamFunctionList.h"
#include "params/IObservableParamFunction.h"

/**
 * The chain of its entries: entry 0 first, so entries (g, h) give h(g(x)).
 * Null entries are skipped; with none it is the identity. Built by its owner
 * with borrowed or owned entries; owns them once read from a document or
 * cloned.
 */
class CParamFunctionsComposition : public CParamFunctionList, public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";

    /** `count` null entries; the owner fills them with SetAt. */
    explicit CParamFunctionsComposition(int32_t count = 0, bool owned = false);

    float GetValue(float x) const override;
    IParamFunction* Clone() const override;
    const char* GetClassID() const override { return CLASS_ID; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CParamFunctionsComposition(const CParamFunctionsComposition& other) = default;
};
