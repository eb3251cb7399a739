/*
 * Each factory pairs one edition with its module class; non-throwing new makes a failed object
 * allocation return null.
 */
#include "products/editions/ParametricEQEditions.h"

#include "products/parametric_eq/CStereoParametricEQModule.h"

#include <new>

IDSPModule* CreateDualParametricEQ()
{
    return new (std::nothrow) CStereoParametricEQModule;
}

IDSPModule* CreateStereoParametricEQ()
{
    return new (std::nothrow) CParametricEQPairModule;
}

IDSPModule* CreateMonoParametricEQ()
{
    return new (std::nothrow) CParametricEQModule;
}
