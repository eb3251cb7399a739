/*
 * Hands out one shared, constant dialect made of the struct's field defaults.
 */
#include "lang/SXMLDialect.h"

const SXMLDialect& SXMLDialect::Current()
{
    static const SXMLDialect s_dialect{};
    return s_dialect;
}
