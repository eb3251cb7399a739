/*
 * Builds the shared description on the first call and returns that same object afterwards.
 */
#include "products/dynamics/BrenmoorProducts.h"

#include "plugin/dsp/CModuleInfo.h"

namespace brenmoor
{
const IModuleInfo& GetProductDescription()
{
    static const CModuleInfo s_info(kTitle, kVersion, kCredit, kWebAddress);
    return s_info;
}
} // namespace brenmoor
