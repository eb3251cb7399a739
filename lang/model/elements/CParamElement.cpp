/*
 * Makes one parameter, fills its description from the attributes and registers it under its id.
 * Only a registered parameter has its persistence read and is handed to the editor model.
 */
#include "lang/model/elements/CParamElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"

void CParamElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        if (m_rules.reportsEmptyId)
        {
            builder.LogError("Cannot create parameter, id field is empty.");
        }
        return;
    }
    auto* parameter = new CParameter;
    parameter->SetValueSetNotification(m_rules.valueSet);
    builder.ReadParamInfoAttributes("", attributes, parameter->GetModifiableInfo());
    // Must follow the reading of the description, which is where the default comes from.
    parameter->SetValue(parameter->GetInfo()->GetDefault());
    // After a refusal the parameter must not be touched again, hence the return.
    if (!RegisterOrDelete(&RegisterParameter<CParameter>, id, parameter, builder.GetRegistry()))
    {
        return;
    }
    builder.ReadPersistenceAttributes(id, attributes);
    builder.GetEditorModel().AddParameter(parameter);
}

AttributeNames CParamElement::Attributes() const
{
    return {"id", "type", "default", "min", "max", "unit", "name", "comment", "persistent", "exposed"};
}
