#pragma once

#include "core/CListenerList.h"
#include "params/CFunctionsLibrary.h"
#include "params/IObservableParamFunction.h"

/**
 * What depends on the library function of a TParamFunction: its class
 * identifier and whether the library keeps a shared instance of it. Defined
 * for the functions of CFunctionsLibrary only.
 */
template <float (*F)(float)> struct TParamFunctionTraits;

#define PARAM_FUNCTION_TRAITS(function, classId, shared)                                                     \
    template <> struct TParamFunctionTraits<&CFunctionsLibrary::function>                                    \
    {                                                                                                        \
        static constexpr const char* CLASS_ID = classId;                                                     \
        static constexpr bool SHARED = shared;                                                               \
    };
PARAM_FUNCTION_TRAITS(Identity, "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", true)
PARAM_FUNCTION_TRAITS(Square, "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", true)
PARAM_FUNCTION_TRAITS(SquareRoot, "{9BA5267D-D300-4315-8C25-BDF46423F139}", true)
PARAM_FUNCTION_TRAITS(Exp, "{40211AEA-B310-4254-BE94-B7E5B99CE707}", false)
PARAM_FUNCTION_TRAITS(Log, "{7367BBAB-A156-48b9-A512-4F1912C56839}", false)
PARAM_FUNCTION_TRAITS(NormExp, "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}", true)
PARAM_FUNCTION_TRAITS(NormLog, "{94E073D9-BACD-49be-B08C-A70980F5E84E}", true)
PARAM_FUNCTION_TRAITS(NormExp1, "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}", true)
PARAM_FUNCTION_TRAITS(NormLog1, "{10DF14BD-357A-4458-905B-369AD2FD8B21}", true)
PARAM_FUNCTION_TRAITS(NormExp2, "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}", true)
PARAM_FUNCTION_TRAITS(NormLog2, "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}", true)
PARAM_FUNCTION_TRAITS(NormExp3, "{F9CA1474-22AE-400b-AFC8-D9A077738A81}", true)
PARAM_FUNCTION_TRAITS(NormLog3, "{7F4CF089-3DF2-40e4-83F3-736603B40160}", true)
PARAM_FUNCTION_TRAITS(TodB, "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}", true)
PARAM_FUNCTION_TRAITS(FromdB, "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}", false)
#undef PARAM_FUNCTION_TRAITS

/**
 * The function object over one static function F of CFunctionsLibrary: no
 * parameters (writes and reads nothing), a class identifier that depends
 * only on F, and a listener list that is never triggered.
 */
template <float (*F)(float)> class TParamFunction : public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = TParamFunctionTraits<F>::CLASS_ID;

    TParamFunction() = default;
    TParamFunction(const TParamFunction&) = delete;
    TParamFunction& operator=(const TParamFunction&) = delete;

    /**
     * The process-wide instance, built on first use (thread-safe) and destroyed
     * when the library unloads. Never delete it; Clone it to own a copy.
     * Exp, Log and FromdB have none.
     */
    static IParamFunction* GetInstance()
    {
        static_assert(TParamFunctionTraits<F>::SHARED, "Exp, Log and FromdB have no shared instance");
        static TParamFunction s_instance;
        return &s_instance;
    }

    float GetValue(float x) const override { return F(x); }
    IParamFunction* Clone() const override { return new TParamFunction(); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

private:
    CListenerList m_listeners;
};
