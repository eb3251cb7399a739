#pragma once

#include "core/CListenerList.h"
#include "params/CFunctionsLibrary.h"
#include "params/IObservable2ParamsFunction.h"

/**
 * What depends on the library function of a T2ParamsFunction: its class
 * identifier and whether the library keeps a shared instance of it (Average
 * only). Defined for the two-argument functions of CFunctionsLibrary only.
 */
template <float (*F)(float, float)> struct T2ParamsFunctionTraits;

#define TWO_PARAMS_FUNCTION_TRAITS(function, classId, shared)                                                \
    template <> struct T2ParamsFunctionTraits<&CFunctionsLibrary::function>                                  \
    {                                                                                                        \
        static constexpr const char* CLASS_ID = classId;                                                     \
        static constexpr bool SHARED = shared;                                                               \
    };
TWO_PARAMS_FUNCTION_TRAITS(Average, "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}", true)
TWO_PARAMS_FUNCTION_TRAITS(Max, "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}", false)
TWO_PARAMS_FUNCTION_TRAITS(Min, "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}", false)
TWO_PARAMS_FUNCTION_TRAITS(Sum, "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", false)
TWO_PARAMS_FUNCTION_TRAITS(Difference, "{B32E9916-D75D-4a9f-B240-C07B49A87E16}", false)
TWO_PARAMS_FUNCTION_TRAITS(Product, "{6CD1764A-CCA1-4872-B522-E5D286388A08}", false)
TWO_PARAMS_FUNCTION_TRAITS(Division, "{B5669294-5F80-4c67-B405-5D4B61363532}", false)
TWO_PARAMS_FUNCTION_TRAITS(Module, "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}", false)
TWO_PARAMS_FUNCTION_TRAITS(Distance, "{9704DD1D-629D-45ea-AB62-D54657D47EC9}", false)
#undef TWO_PARAMS_FUNCTION_TRAITS

/**
 * The function object over one two-argument static function F of
 * CFunctionsLibrary (x is its first argument, y its second): no parameters,
 * a class identifier that depends only on F, a listener list that is never
 * triggered.
 */
template <float (*F)(float, float)> class T2ParamsFunction : public virtual IObservable2ParamsFunction
{
public:
    static constexpr const char* CLASS_ID = T2ParamsFunctionTraits<F>::CLASS_ID;

    T2ParamsFunction() = default;
    T2ParamsFunction(const T2ParamsFunction&) = delete;
    T2ParamsFunction& operator=(const T2ParamsFunction&) = delete;

    /**
     * The process-wide instance (Average only), built on first use and
     * destroyed when the library unloads. Never delete it; Clone it to own a copy.
     */
    static I2ParamsFunction* GetInstance()
    {
        static_assert(T2ParamsFunctionTraits<F>::SHARED, "only Average has a shared instance");
        static T2ParamsFunction s_instance;
        return &s_instance;
    }

    float GetValue(float x, float y) const override { return F(x, y); }
    I2ParamsFunction* Clone() const override { return new T2ParamsFunction(); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CListenerList m_listeners;
};
