#include "lang/model/elements/CParamElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"
#include "params/CParameter.h"

void CParamElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        builder.LogError("Cannot create parameter, id field is empty.");
        return;
    }
    auto* parameter = new CParameter;
    builder.ReadParamInfoAttributes("", attributes, parameter->GetModifiableInfo());
    parameter->SetValue(parameter->GetInfo()->GetDefault());
    CObjectRegistry& registry = builder.GetRegistry();
    if (registry.Find(id) != nullptr)
    {
        // The registry reports the taken identifier and drops the new entry.
        RegisterParameter(id, parameter, registry);
        delete parameter;
        return;
    }
    RegisterParameter(id, parameter, registry);
    builder.ReadPersistenceAttributes(id, attributes);
    builder.GetEditorModel().AddParameter(parameter);
}
