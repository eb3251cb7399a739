#include "products/dynamics/BrenmoorProducts.h"

#include "plugin/dsp/CModuleInfo.h"

namespace brenmoor
{
const IModuleInfo& GetProductDescription()
{
    static const CModuleInfo s_info(kTitle, kVersion, "Torvane Audio",
                                    "https://www.torvane-audio.example/brenmoor");
    return s_info;
}
} // namespace brenmoor
