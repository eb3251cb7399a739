#pragma once

#include "params/SLinkRules.h"

namespace older
{
/** The older generation's links and multi links write on every notification of a source. */
inline constexpr SLinkRules LinkRules = []
{
    SLinkRules rules;
    rules.sourceNotification = SLinkRules::ESourceNotification::Every;
    return rules;
}();
} // namespace older
