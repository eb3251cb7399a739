/*
 * Builds the shared description record on first call and checks at compile time that both
 * identifiers keep their packed values.
 */
#include "products/analyzer/LumbraeProduct.h"

#include "plugin/dsp/CModuleInfo.h"

static_assert(kLumbraeStereoUniqueId == 0x38753373, "lumbrae_st is '8u3s'");
static_assert(kLumbraeMonoUniqueId == 0x78323538, "lumbrae_mono is 'x258'");

const IModuleInfo& GetLumbraeDescription()
{
    static const CModuleInfo s_info(kLumbraeTitle, kLumbraeVersion, kLumbraeCredit, kLumbraeWebAddress);
    return s_info;
}
