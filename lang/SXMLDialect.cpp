#include "lang/SXMLDialect.h"

namespace
{
typedef SXMLDialect D;
}

const SXMLDialect& SXMLDialect::Current()
{
    static const D s_dialect{D::Include | D::IncludeOnce | D::Define | D::Undefine | D::Template |
                                 D::Variable,
                             D::EIncludeBase::RootFolder,
                             "Invalid file: ",
                             true,
                             true,
                             false,
                             D::EEndTagsInDefinitions::ReachHandlers};
    return s_dialect;
}

const SXMLDialect& SXMLDialect::Early2007()
{
    static const D s_dialect{D::Include | D::Define | D::Template | D::Variable,
                             D::EIncludeBase::IncludingFolder,
                             "Invalid skin: ",
                             false,
                             false,
                             true,
                             D::EEndTagsInDefinitions::Ignored};
    return s_dialect;
}

const SXMLDialect& SXMLDialect::Older()
{
    static const D s_dialect{D::Include | D::Define,
                             D::EIncludeBase::IncludingFolder,
                             "Invalid skin: ",
                             false,
                             false,
                             true,
                             D::EEndTagsInDefinitions::Ignored};
    return s_dialect;
}
