/*
 * Turns one skin element into a two-way parameter connection. The connection is made and
 * registered with the editor model at once, while its ends are left to binders that look the
 * parameters up by id.
 */
#include "generations/older/gui/CParamConnectionElement.h"

#include "generations/early2007/params/CParamConnection.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/ResponseCurves.h"

namespace older
{
void CParamConnectionElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* first = nullptr;
    const char* second = nullptr;
    // Without both ends nothing has been created yet, so the element leaves no trace in the model.
    if (!builder.ReadConnectionEnds(attributes, first, second))
    {
        return;
    }
    auto* connection = new early2007::CParamConnection;
    builder.GetEditorModel().AddHoldableLink(connection);
    CObjectRegistry& registry = builder.GetRegistry();
    builder.AddBinder(NewIdBinder(registry, connection, &early2007::CParamConnection::SetFirst,
                                  &CObjectRegistry::GetParameter, first));
    builder.AddBinder(NewIdBinder(registry, connection, &early2007::CParamConnection::SetSecond,
                                  &CObjectRegistry::GetParameter, second));

    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    connection->SetResponseFunctions(response, inverse);
    builder.ReadReverseAttribute(attributes, "", *connection);
    // The ends are bound only when the skin ends, so switching on here just keeps the state, and
    // the mode set after it is in place before the first transfer.
    builder.ReadEnabledAttribute(attributes, *connection);
    connection->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
}

AttributeNames CParamConnectionElement::Attributes() const
{
    return {"id", "id1", "id2", "response_curve", "reverse", "normalized", "enabled"};
}
} // namespace older
