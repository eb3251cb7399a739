/*
 * Keeps the table of the equalizer's four editions and the functions that find them and create
 * their products. A caller gets a row by index or by name, then calls its function pointers for
 * the description or for a new product. RegisterThreeBandEQClasses stands apart and hands over the
 * copier for the phase-sum curve.
 */
#include "products/three_band_eq/ThreeBandEQEditions.h"

#include "params/FunctionValueCopy.h"
#include "plugin/dsp/CModuleInfo.h"
#include "products/three_band_eq/CStereoThreeBandEQModule.h"
#include "products/three_band_eq/CThreeBandEQModule.h"
#include "products/three_band_eq/CThreeBandEQPairModule.h"
#include "products/three_band_eq/CThreeBandEQPlugin.h"
#include "products/three_band_eq/detail/CPhaseSumFunction.h"

#include <cstring>

namespace
{
constexpr const char* kCredit = "Torvane Audio";
constexpr const char* kAddress = "https://torvane.audio/ternvale";
constexpr const char* kVersion = "2.1";

const IModuleInfo& MidSideDescription()
{
    static const CModuleInfo s_info("Torvane's Mid/Side Ternvale", kVersion, kCredit, kAddress);
    return s_info;
}
const IModuleInfo& DualDescription()
{
    static const CModuleInfo s_info("Torvane's Stereo Ternvale", kVersion, kCredit, kAddress);
    return s_info;
}
const IModuleInfo& PlainDescription()
{
    static const CModuleInfo s_info("Torvane's Ternvale", kVersion, kCredit, kAddress);
    return s_info;
}

// The rows hold function pointers, so reading the table creates nothing. The last two share a
// description and differ in the product they create.
const SThreeBandEQEdition kEditions[] = {
    {"ternvale_ms", "3462", &MidSideDescription, &CreateThreeBandEQMidSide},
    {"ternvale_dual", "62oe", &DualDescription, &CreateThreeBandEQDual},
    {"ternvale_st", "47z2", &PlainDescription, &CreateThreeBandEQStereo},
    {"ternvale_mono", "8116", &PlainDescription, &CreateThreeBandEQMono},
};
} // namespace

namespace
{
// A target or source of another type casts to null, and the && chain then returns false before the
// list copy is reached.
bool CopyPhaseSum(IParamFunction& target, const IParamFunction& source)
{
    auto* sum = dynamic_cast<CPhaseSumFunction*>(&target);
    const auto* sourceSum = dynamic_cast<const CPhaseSumFunction*>(&source);
    return sum != nullptr && sourceSum != nullptr && CopyFunctionListValues(*sum, *sourceSum);
}
} // namespace

bool RegisterThreeBandEQClasses()
{
    return RegisterFunctionValueCopier(CPhaseSumFunction::CLASS_ID, &CopyPhaseSum);
}

IDSPModule* CreateThreeBandEQMidSide()
{
    return new CThreeBandEQPlugin();
}

IDSPModule* CreateThreeBandEQDual()
{
    return new CStereoThreeBandEQModule();
}

IDSPModule* CreateThreeBandEQStereo()
{
    return new CThreeBandEQPairModule();
}

IDSPModule* CreateThreeBandEQMono()
{
    return new CThreeBandEQModule();
}

const SThreeBandEQEdition* GetThreeBandEQEditions()
{
    return kEditions;
}

int32_t GetThreeBandEQEditionCount()
{
    return static_cast<int32_t>(sizeof kEditions / sizeof kEditions[0]);
}

// The whole name must match, case included: "ternvale" finds nothing although each row starts with
// it. Null is turned away first because strcmp may not be given a null pointer.
const SThreeBandEQEdition* FindThreeBandEQEdition(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const SThreeBandEQEdition& edition : kEditions)
    {
        if (std::strcmp(edition.name, name) == 0)
        {
            // Points into the static table, so the caller must not delete it.
            return &edition;
        }
    }
    return nullptr;
}
