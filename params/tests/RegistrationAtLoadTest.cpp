/*
 * Loads a probe library with dlopen and calls the functions it exports, to check that loading
 * alone registers the full set of parameter functions. The function pointers found through the
 * handle are usable only while the probe object lives.
 */
#include "params/ParamsRegistration.h"

#include "params/TParamFunction.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>

namespace
{
/** Loads the probe library for one test and unloads it afterwards. */
class CLoadedProbe
{
public:
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols reachable only through this handle.
    CLoadedProbe() : m_handle(dlopen(PARAMS_REGISTRATION_PROBE, RTLD_NOW | RTLD_LOCAL)) {}
    ~CLoadedProbe()
    {
        if (m_handle != nullptr)
        {
            dlclose(m_handle);
        }
    }
    CLoadedProbe(const CLoadedProbe&) = delete;
    CLoadedProbe& operator=(const CLoadedProbe&) = delete;

    void* GetHandle() const { return m_handle; }
    template <class F> F Find(const char* name) const { return reinterpret_cast<F>(dlsym(m_handle, name)); }

private:
    void* m_handle;
};
} // namespace

TEST(RegistrationAtLoadTest, WholeSetIsRegisteredWhenTheLibraryIsLoaded)
{
    CLoadedProbe probe;
    ASSERT_NE(nullptr, probe.GetHandle()) << dlerror();
    auto registeredAtLoad = probe.Find<int32_t (*)()>("ProbeRegisteredAtLoad");
    auto evaluate = probe.Find<float (*)(const char*, float)>("ProbeEvaluate");
    ASSERT_NE(nullptr, registeredAtLoad);
    ASSERT_NE(nullptr, evaluate);

    // Counted by the load-time start-up inside the library, before this first call.
    EXPECT_EQ(kParamsRegistrationCount, registeredAtLoad());

    using L = CFunctionsLibrary;
    EXPECT_EQ(0.25f, evaluate(TParamFunction<L::Square>::CLASS_ID, 0.5f));
    // -6 dB is 10^(-6/20), about 0.501187.
    EXPECT_FLOAT_EQ(0.501187f, evaluate(TParamFunction<L::FromdB>::CLASS_ID, -6.0f));
    EXPECT_TRUE(std::isnan(evaluate("{00000000-0000-0000-0000-000000000000}", 0.5f)));
}
