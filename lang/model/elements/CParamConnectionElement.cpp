/*
 * Builds a two-way connection between two parameters from one element. The connection joins the
 * editor model at once, while its ends are only queued as binders by identifier, so they may name
 * parameters declared further down. The options are then set from the attributes, and with an id
 * the relative mode is published as a parameter of its own.
 */
#include "lang/model/elements/CParamConnectionElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CParamConnection.h"
#include "params/ResponseCurves.h"
#include "params/TCallbackParam.h"

void CParamConnectionElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* first = nullptr;
    const char* second = nullptr;
    // Checked before anything is made, so a refused element leaves neither a connection nor a
    // binder behind.
    if (!builder.ReadConnectionEnds(attributes, first, second))
    {
        return;
    }
    auto* connection = new CParamConnection;
    builder.GetEditorModel().AddParamConnection(connection);
    CObjectRegistry& registry = builder.GetRegistry();
    builder.AddBinder(NewIdBinder(registry, connection, &CParamConnection::SetFirst,
                                  &CObjectRegistry::GetParameter, first));
    builder.AddBinder(NewIdBinder(registry, connection, &CParamConnection::SetSecond,
                                  &CObjectRegistry::GetParameter, second));

    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    // Values travel both ways, so the connection takes the inverse as well, where a one-way link
    // takes the response alone.
    connection->SetResponseFunctions(response, inverse);
    connection->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    // Works the other way round from mode and normalized: the constraint is on unless the text is
    // false.
    connection->SetConstraint(!AttributeEquals(attributes, "constraint", "false"));
    builder.ReadReverseAttribute(attributes, "", *connection);
    builder.ReadEnabledAttribute(attributes, *connection);
    connection->SetNormalized(AttributeEquals(attributes, "normalized", "true"));

    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        typedef TCallbackParam<CParamConnection, bool> P;
        auto* mode = new P(connection, &P::Read<&CParamConnection::GetDiffMode>,
                           &P::Write<&CParamConnection::SetDiffMode>);
        // Published after the mode was read, so the default matches the document: 1.0 for a mode
        // of diff, otherwise 0.0.
        builder.PublishMember(id, "mode", mode, ParamTypeBoolean, 1.0f,
                              connection->GetDiffMode() ? 1.0f : 0.0f);
    }
}

AttributeNames CParamConnectionElement::Attributes() const
{
    return {"id", "id1", "id2", "response_curve", "reverse", "normalized", "mode", "constraint", "enabled"};
}
