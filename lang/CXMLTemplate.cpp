/*
 * Keeps a template's default parameters and replays its recorded children with an instance's
 * attributes laid over them.
 */
#include "lang/CXMLTemplate.h"

CXMLTemplate::CXMLTemplate(const char* id, const IXMLAttributeList* attributes)
    : CXMLTemplateNode(id, attributes)
{
    // Left in, it would make $id$ in the body default to the template's own name.
    GetMutableAttributes().RemoveAttribute("id");
}

bool CXMLTemplate::Instantiate(const IXMLAttributeList* attributes, IXMLElementSink& sink,
                               size_t maxLength) const
{
    CXMLAttributeList parameters(GetAttributes());
    if (attributes != nullptr)
    {
        parameters.CopyFrom(*attributes);
    }
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        if (!GetChild(i)->Replay(parameters, sink, maxLength))
        {
            return false;
        }
    }
    return true;
}
