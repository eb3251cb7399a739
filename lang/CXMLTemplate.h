#pragma once

#include "lang/CXMLTemplateNode.h"

/**
 * A template defined with TEMPLATE: named by its id, its attributes are the
 * parameters with their default values ("id" removed), its children the
 * elements of its body as written.
 */
class CXMLTemplate : public CXMLTemplateNode
{
public:
    /** `attributes` are those of the TEMPLATE element; "id" is dropped from the copy. */
    CXMLTemplate(const char* id, const IXMLAttributeList* attributes);
    ~CXMLTemplate() override = default;

    /**
     * Replays the body into the sink. The parameters are the defaults
     * overridden and extended by the instance's attributes, so a parameter
     * the template does not declare is still visible to its body. The
     * template's own node produces no element. `maxLength` as for Replay;
     * false when the replay was stopped by it.
     */
    bool Instantiate(const IXMLAttributeList* attributes, IXMLElementSink& sink, size_t maxLength) const;
};
