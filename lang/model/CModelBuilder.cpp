#include "lang/model/CModelBuilder.h"

#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/IDynamicObject.h"
#include "core/IMessageLog.h"
#include "lang/CMemberElementHandler.h"
#include "lang/CTextTokenizer.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/ModelRegistration.h"
#include "lang/model/TIdBinder.h"
#include "params/CBoolValueBase.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurve.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/CCurveLink.h"
#include "params/CParamConnection.h"
#include "params/CParamInfo.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/CParameter.h"
#include "params/CSurfaceFromCurveOverTime.h"
#include "params/CSurfaceValueParam.h"
#include "params/IBoolState.h"
#include "params/IEditorModel.h"
#include "params/IRefreshable.h"
#include "params/ResponseCurves.h"
#include "params/TCallbackParam.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
/** An integer attribute read like strtol in base 10: present when at least one character was read. */
bool ReadInteger(const IXMLAttributeList* attributes, const char* name, int32_t& value)
{
    const char* text = attributes->GetAttribute(name);
    if (text == nullptr)
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text, &end, 10);
    if (end == text)
    {
        return false;
    }
    if (read > INT32_MAX)
    {
        value = INT32_MAX;
    }
    else if (read < INT32_MIN)
    {
        value = INT32_MIN;
    }
    else
    {
        value = static_cast<int32_t>(read);
    }
    return true;
}

std::string Joined(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

void AppendId(CTextString& list, const char* ids)
{
    if (ids == nullptr || ids[0] == '\0')
    {
        return;
    }
    if (list.GetLength() > 0)
    {
        list.Append(";");
    }
    list.Append(ids);
}

INonModifiableParam* FallbackParameter(IEditorModel& model)
{
    return dynamic_cast<INonModifiableParam*>(model.GetFallbackParameter());
}

/**
 * The curve a surface over time records. Binding it sizes the surface's history for copies of that
 * curve, which the surface's memory budget may cut short: the log says so.
 */
class CSurfaceCurveBinder : public IIdBinder
{
public:
    CSurfaceCurveBinder(const CObjectRegistry& registry, CSurfaceFromCurveOverTime* surface,
                        const char* curveId, const char* surfaceId, IMessageLog* log)
        : m_binder(registry, surface, &CSurfaceFromCurveOverTime::SetCurve,
                   &CObjectRegistry::GetNonModifiableCurve, curveId),
          m_surface(surface), m_surfaceId(surfaceId), m_log(log)
    {
    }
    void Resolve() override
    {
        m_binder.Resolve();
        if (m_log == nullptr || m_surface->GetBudget() == CSurfaceFromCurveOverTime::EBudget::Within)
        {
            return;
        }
        std::string message = std::string(m_surfaceId.GetText()) + ": ";
        const std::string budget = std::to_string(CSurfaceFromCurveOverTime::kMemoryBudget) + " bytes";
        if (m_surface->GetBudget() == CSurfaceFromCurveOverTime::EBudget::Cut)
        {
            message += "the history needs more memory than a surface over time may take (" + budget +
                       "), it keeps the last " + std::to_string(m_surface->GetPointsCount()) + " points.";
        }
        else
        {
            message +=
                "one copy of the recorded curve needs more memory than a surface over time may take (" +
                budget + "), nothing is recorded.";
        }
        m_log->Add(IMessageLog::LEVEL_WARNING, message.c_str(), 0);
    }

private:
    TIdBinder<INonModifiableCurve, CSurfaceFromCurveOverTime> m_binder;
    CSurfaceFromCurveOverTime* m_surface;
    CTextString m_surfaceId;
    IMessageLog* m_log;
};

template <class I, class T>
IIdBinder* NewBinder(const CObjectRegistry& registry, T* target, void (T::*setter)(I*),
                     I* (CObjectRegistry::*lookup)(const char*) const, const char* id)
{
    return new TIdBinder<I, T>(registry, target, setter, lookup, id);
}
} // namespace

CModelBuilder::CModelBuilder(IMessageLog* log, CXMLLanguageParser* parser, IEditorModel* model)
    : m_registry(log), m_log(log), m_parser(parser), m_model(model)
{
    typedef CMemberElementHandler<CModelBuilder> Handler;
    m_parser->RegisterStartHandler("MODEL", new Handler(this, &CModelBuilder::OnModelStart));
    m_parser->RegisterEndHandler("MODEL", new Handler(this, &CModelBuilder::OnModelEnd));
    m_parser->RegisterStartHandler("PARAM_LINK", new Handler(this, &CModelBuilder::OnParamLink));
    m_parser->RegisterStartHandler("PARAM_MULTI_LINK", new Handler(this, &CModelBuilder::OnParamMultiLink));
    m_parser->RegisterStartHandler("PARAM_CONNECTION", new Handler(this, &CModelBuilder::OnParamConnection));
    m_parser->RegisterStartHandler("CURVE_LINK", new Handler(this, &CModelBuilder::OnCurveLink));
    m_parser->RegisterStartHandler("PARAM", new Handler(this, &CModelBuilder::OnParam));
    m_parser->RegisterStartHandler("CURVE", new Handler(this, &CModelBuilder::OnCurve));
    m_parser->RegisterStartHandler("CURVE_FROM_PARAM_OVER_TIME",
                                   new Handler(this, &CModelBuilder::OnCurveFromParamOverTime));
    m_parser->RegisterStartHandler("SURFACE_FROM_CURVE_OVER_TIME",
                                   new Handler(this, &CModelBuilder::OnSurfaceFromCurveOverTime));
    m_parser->RegisterStartHandler("SURFACE_VALUE_PARAM",
                                   new Handler(this, &CModelBuilder::OnSurfaceValueParam));
    m_parser->RegisterStartHandler("PERSISTENT_PARAMS",
                                   new Handler(this, &CModelBuilder::OnPersistentObjects));
    m_parser->RegisterStartHandler("PERSISTENT_OBJECTS",
                                   new Handler(this, &CModelBuilder::OnPersistentObjects));
    m_parser->RegisterStartHandler("EXPOSED_OBJECTS", new Handler(this, &CModelBuilder::OnExposedObjects));
}

CModelBuilder::~CModelBuilder()
{
    m_registry.Clear();
    m_binders.clear();
}

bool CModelBuilder::ParseModelFile(const char* path)
{
    Log(IMessageLog::LEVEL_INFO, "Parsing the model...");
    m_parser->m_rootElementName.Assign("MODEL");
    const bool result = m_parser->ParseFile(path);
    if (!result)
    {
        LogError("Fatal error: model parsing failed");
    }
    return result;
}

void CModelBuilder::Log(int32_t level, const char* text)
{
    if (m_log != nullptr)
    {
        m_log->Add(level, text, 0);
    }
}

void CModelBuilder::LogError(const char* text)
{
    Log(IMessageLog::LEVEL_ERROR, text);
}

const char* CModelBuilder::ElementName() const
{
    return m_parser->GetCurrentElement();
}

template <class P>
void CModelBuilder::PublishMember(const char* id, const char* member, P* parameter, int32_t type, float max,
                                  float defaultValue, bool modifiable)
{
    m_model->AddDetachable(parameter);
    std::string name = id != nullptr ? std::string(id) + "." + member : std::string(member);
    CParamInfo& info = parameter->GetModifiableInfo();
    info.SetName(name.c_str());
    info.SetMin(0.0f);
    info.SetMax(max);
    info.SetDefault(defaultValue);
    info.SetType(type);
    if (modifiable)
    {
        RegisterParameter(name.c_str(), parameter, m_registry);
    }
    else
    {
        RegisterNonModifiableParameter(name.c_str(), parameter, m_registry);
    }
}

bool CModelBuilder::ReadFloat(const IXMLAttributeList* attributes, const char* name, float& value)
{
    switch (ReadFloatAttribute(attributes, name, value))
    {
    case EAttributeNumber::Read:
        return true;
    case EAttributeNumber::NotFinite:
    {
        // An infinite range or default could never be saved with the model's state.
        CTextString message(ElementName());
        message.Append(": ");
        message.Append(name);
        message.Append("=\"");
        message.Append(attributes->GetAttribute(name));
        message.Append("\" is not a finite number, the default is used.");
        Log(IMessageLog::LEVEL_WARNING, message.GetText());
        return false;
    }
    default:
        return false;
    }
}

void CModelBuilder::ReadParamInfoAttributes(const char* prefix, const IXMLAttributeList* attributes,
                                            IModifiableParamInfo& info)
{
    const int32_t type = ParseParamType(attributes, Joined(prefix, "type").c_str());
    info.SetType(type);
    if (type == ParamTypeBoolean || type == ParamTypeTrigger)
    {
        info.SetMin(0.0f);
        info.SetMax(1.0f);
    }
    float value = 0.0f;
    info.SetMax(ReadFloat(attributes, Joined(prefix, "max").c_str(), value) ? value : info.GetMax());
    info.SetMin(ReadFloat(attributes, Joined(prefix, "min").c_str(), value) ? value : info.GetMin());
    info.SetDefault(ReadFloat(attributes, Joined(prefix, "default").c_str(), value) ? value
                                                                                    : info.GetDefault());
    info.SetUnit(TextOrEmpty(attributes->GetAttribute(Joined(prefix, "unit").c_str())));
    info.SetName(TextOrEmpty(attributes->GetAttribute(Joined(prefix, "name").c_str())));
    info.SetComment(TextOrEmpty(attributes->GetAttribute(Joined(prefix, "comment").c_str())));
}

void CModelBuilder::ReadPersistenceAttributes(const char* id, const IXMLAttributeList* attributes)
{
    if (AttributeEquals(attributes, "persistent", "true"))
    {
        AppendId(m_persistentIds, id);
    }
    if (AttributeEquals(attributes, "exposed", "true"))
    {
        AppendId(m_exposedIds, id);
    }
}

bool CModelBuilder::ReadLinkEnds(const IXMLAttributeList* attributes, const char*& from, const char*& to)
{
    from = attributes->GetAttribute("from");
    to = attributes->GetAttribute("to");
    const bool noFrom = from == nullptr || from[0] == '\0';
    const bool noTo = to == nullptr || to[0] == '\0';
    if (noFrom || noTo)
    {
        CTextString message(ElementName());
        message.Append(": invalid link, missing ");
        message.Append(noTo ? "to" : "from");
        message.Append(" attribute.");
        LogError(message.GetText());
        return false;
    }
    return true;
}

bool CModelBuilder::ReadConnectionEnds(const IXMLAttributeList* attributes, const char*& first,
                                       const char*& second)
{
    first = attributes->GetAttribute("id1");
    second = attributes->GetAttribute("id2");
    const bool noFirst = first == nullptr || first[0] == '\0';
    const bool noSecond = second == nullptr || second[0] == '\0';
    if (noFirst || noSecond)
    {
        CTextString message(ElementName());
        message.Append(": invalid connection, missing ");
        message.Append(noSecond ? "id2" : "id1");
        message.Append(" attribute.");
        LogError(message.GetText());
        return false;
    }
    return true;
}

template <class L> void CModelBuilder::ReadEnabledAttribute(const IXMLAttributeList* attributes, L* link)
{
    link->SetValue(!AttributeEquals(attributes, "enabled", "false"));
    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        // Every member function named here is the link's own, so calls need no adjustment between bases.
        typedef INotifier* (L::*NotifierGetter)();
        const NotifierGetter notifier =
            static_cast<INotifier* (CBoolValueBase::*)()>(&CBoolValueBase::GetChangeNotifier);
        auto* member = new TCallbackParam<L, bool>(link, &L::GetValue, &L::SetValue, notifier);
        PublishMember(id, "enabled", member, ParamTypeBoolean, 1.0f, link->GetValue() ? 1.0f : 0.0f);
    }
}

void CModelBuilder::ReadReverseAttribute(const IXMLAttributeList* attributes, const char* prefix,
                                         IBoolState* state)
{
    const std::string name = Joined(prefix, "reverse");
    state->SetState(AttributeEquals(attributes, name.c_str(), "true"));
    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        auto* member = new TCallbackParam<IBoolState, bool>(
            state, &IBoolState::GetState, &IBoolState::SetState, &IBoolState::GetChangeNotifier);
        PublishMember(id, name.c_str(), member, ParamTypeBoolean, 1.0f, state->GetState() ? 1.0f : 0.0f);
    }
}

void CModelBuilder::ReadRefreshTimeAttribute(const IXMLAttributeList* attributes, IRefreshable* object,
                                             const char* name)
{
    int32_t refresh = object->GetRefreshTime();
    ReadInteger(attributes, name != nullptr ? name : "refresh_time_ms", refresh);
    object->SetRefreshTime(refresh);
}

void CModelBuilder::PublishRefreshTime(const char* id, IRefreshable* object, const char* name)
{
    auto* member = new TCallbackParam<IRefreshable, int32_t>(object, &IRefreshable::GetRefreshTime,
                                                             &IRefreshable::SetRefreshTime);
    // The range the recorders take, so that a control over the member reaches every period they accept.
    PublishMember(id, name, member, ParamTypeInteger,
                  static_cast<float>(CCurveFromParamOverTime::kMaxRefreshMs),
                  static_cast<float>(object->GetRefreshTime()));
}

void CModelBuilder::OnModelStart(const IXMLAttributeList* attributes)
{
    int32_t defaultRefresh = -1;
    if (!ReadInteger(attributes, "refresh_time_ms", defaultRefresh))
    {
        defaultRefresh = -1;
    }
    std::unique_ptr<TIterator<const char*>> ids(m_registry.CreateIdIterator());
    for (ids->First(); !ids->IsAtEnd(); ids->Next())
    {
        const char* id = ids->Current();
        IDynamicObject* object = m_registry.Find(id);
        auto* refreshable =
            object != nullptr ? static_cast<IRefreshable*>(object->QueryInterface(IRefreshable::INTERFACE_ID))
                              : nullptr;
        if (refreshable == nullptr)
        {
            continue;
        }
        int32_t own = -1;
        const bool present = ReadInteger(attributes, Joined(id, "_refresh_time").c_str(), own);
        if (present && own != -1)
        {
            refreshable->SetRefreshTime(own);
        }
        else if (defaultRefresh != -1)
        {
            refreshable->SetRefreshTime(defaultRefresh);
        }
    }

    m_model->SetName(TextOrEmpty(attributes->GetAttribute("id")));

    auto* ready = dynamic_cast<IBoolValue*>(m_model);
    auto* alive = new TCallbackParam<IBoolValue, bool>(ready, &IBoolValue::GetValue, nullptr,
                                                       &IBoolValue::GetChangeNotifier);
    PublishMember(nullptr, "alive", alive, ParamTypeBoolean, 1.0f, 0.0f, false);
}

void CModelBuilder::OnModelEnd()
{
    Log(IMessageLog::LEVEL_INFO, "Linking objects...");
    // Taken out first: a binding never runs twice, whatever it sets off.
    std::vector<std::unique_ptr<IIdBinder>> binders;
    binders.swap(m_binders);
    for (auto& binder : binders)
    {
        binder->Resolve();
    }
    binders.clear();

    Log(IMessageLog::LEVEL_INFO, "Storing objects information...");
    struct SFlags
    {
        bool intoRegistry;
        bool intoSecondRegistry;
        bool observe;
    };
    std::vector<std::pair<CTextString, SFlags>> stored;
    auto find = [&stored](const CTextString& id) -> SFlags*
    {
        for (auto& item : stored)
        {
            if (item.first.Equals(id))
            {
                return &item.second;
            }
        }
        return nullptr;
    };
    if (m_persistentIds.GetLength() > 0)
    {
        CTextTokenizer tokens(m_persistentIds.GetText(), ';');
        for (tokens.Next(); !tokens.IsAtEnd(); tokens.Next())
        {
            if (find(tokens.GetToken()) == nullptr)
            {
                stored.push_back({tokens.GetToken(), SFlags{true, false, true}});
            }
        }
    }
    if (m_exposedIds.GetLength() > 0)
    {
        CTextTokenizer tokens(m_exposedIds.GetText(), ';');
        for (tokens.Next(); !tokens.IsAtEnd(); tokens.Next())
        {
            if (SFlags* flags = find(tokens.GetToken()))
            {
                flags->intoSecondRegistry = true;
            }
            else
            {
                stored.push_back({tokens.GetToken(), SFlags{false, true, false}});
            }
        }
    }
    for (const auto& item : stored)
    {
        bool owned = false;
        IDynamicObject* entry = m_registry.Detach(item.first.GetText(), owned);
        if (entry != nullptr && m_model->Register(item.first.GetText(), entry, item.second.intoRegistry,
                                                  item.second.intoSecondRegistry, item.second.observe, owned))
        {
            continue;
        }
        CTextString message(item.first);
        message.Append(": cannot register object.");
        if (entry == nullptr)
        {
            message.Append(" Unknown object id.");
        }
        Log(IMessageLog::LEVEL_WARNING, message.GetText());
    }

    Log(IMessageLog::LEVEL_INFO, "Cleaning...");
    m_registry.Clear();
    m_persistentIds.Assign("");
    m_exposedIds.Assign("");
    m_binders.clear();
    if (auto* ready = dynamic_cast<IBoolValueSetter*>(m_model))
    {
        ready->SetValue(true);
    }
}

void CModelBuilder::OnParam(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        LogError("Cannot create parameter, id field is empty.");
        return;
    }
    auto* parameter = new CParameter;
    ReadParamInfoAttributes("", attributes, parameter->GetModifiableInfo());
    parameter->SetValue(parameter->GetInfo()->GetDefault());
    if (m_registry.Find(id) != nullptr)
    {
        // The registry reports the taken identifier and drops the new entry.
        RegisterParameter(id, parameter, m_registry);
        delete parameter;
        return;
    }
    RegisterParameter(id, parameter, m_registry);
    ReadPersistenceAttributes(id, attributes);
    m_model->AddParameter(parameter);
}

void CModelBuilder::OnCurve(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        LogError("Cannot create parameter, id field is empty.");
        return;
    }
    auto* curve = new CCurve;
    CParamInfo scratch;
    ReadParamInfoAttributes("x_", attributes, scratch);
    curve->GetCurveInfo().GetXAxis().CopyFrom(scratch);
    ReadParamInfoAttributes("y_", attributes, scratch);
    curve->GetCurveInfo().GetYAxis().CopyFrom(scratch);
    CConstantParamFunction constant(scratch.GetDefault());
    curve->SetValue(&constant);
    if (m_registry.Find(id) != nullptr)
    {
        RegisterCurve(id, curve, m_registry);
        delete curve;
        return;
    }
    RegisterCurve(id, curve, m_registry);
    ReadPersistenceAttributes(id, attributes);
    m_model->AddCurve(curve);
}

void CModelBuilder::OnParamLink(const IXMLAttributeList* attributes)
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return;
    }
    auto* link = new CParamLink;
    m_model->AddParamLink(link);
    AddBinder(NewBinder(m_registry, link, &CParamLink::SetSource, &CObjectRegistry::GetNonModifiableParameter,
                        from));
    AddBinder(NewBinder(m_registry, link, &CParamLink::SetTarget, &CObjectRegistry::GetParameter, to));

    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    link->SetResponseFunction(response);
    ReadReverseAttribute(attributes, "", link);
    ReadEnabledAttribute(attributes, link);
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));

    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        auto* mode =
            new TCallbackParam<CParamLink, bool>(link, &CParamLink::GetDiffMode, &CParamLink::SetDiffMode);
        PublishMember(id, "mode", mode, ParamTypeBoolean, 1.0f, link->GetDiffMode() ? 1.0f : 0.0f);
    }
}

void CModelBuilder::OnParamMultiLink(const IXMLAttributeList* attributes)
{
    auto* link = new CParamMultiLink;
    m_model->AddParamMultiLink(link);
    const char* from = nullptr;
    const char* to = nullptr;
    if (ReadLinkEnds(attributes, from, to))
    {
        CTextTokenizer sources(from, ';');
        for (sources.Next(); !sources.IsAtEnd(); sources.Next())
        {
            AddBinder(NewBinder(m_registry, link, &CParamMultiLink::AddSource,
                                &CObjectRegistry::GetNonModifiableParameter, sources.GetToken().GetText()));
        }
        CTextTokenizer targets(to, ';');
        for (targets.Next(); !targets.IsAtEnd(); targets.Next())
        {
            AddBinder(NewBinder(m_registry, link, &CParamMultiLink::AddTarget, &CObjectRegistry::GetParameter,
                                targets.GetToken().GetText()));
        }
        ReadReverseAttribute(attributes, "", link);
        ReadEnabledAttribute(attributes, link);
    }
    link->SetMuxFunction(CParamMultiLink::FindMuxFunction(attributes->GetAttribute("mux_function")));
    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    float value = 0.0f;
    if (attributes->GetAttribute("trigger_min") != nullptr)
    {
        link->SetTriggerMin(ReadFloat(attributes, "trigger_min", value) ? value : 0.0f);
    }
    if (attributes->GetAttribute("trigger_max") != nullptr)
    {
        link->SetTriggerMax(ReadFloat(attributes, "trigger_max", value) ? value : 0.0f);
    }
}

void CModelBuilder::OnParamConnection(const IXMLAttributeList* attributes)
{
    const char* first = nullptr;
    const char* second = nullptr;
    if (!ReadConnectionEnds(attributes, first, second))
    {
        return;
    }
    auto* connection = new CParamConnection;
    m_model->AddParamConnection(connection);
    AddBinder(NewBinder(m_registry, connection, &CParamConnection::SetFirst, &CObjectRegistry::GetParameter,
                        first));
    AddBinder(NewBinder(m_registry, connection, &CParamConnection::SetSecond, &CObjectRegistry::GetParameter,
                        second));

    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    connection->SetResponseFunctions(response, inverse);
    connection->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    connection->SetConstraint(!AttributeEquals(attributes, "constraint", "false"));
    ReadReverseAttribute(attributes, "", connection);
    ReadEnabledAttribute(attributes, connection);
    connection->SetNormalized(AttributeEquals(attributes, "normalized", "true"));

    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        auto* mode = new TCallbackParam<CParamConnection, bool>(connection, &CParamConnection::GetDiffMode,
                                                                &CParamConnection::SetDiffMode);
        PublishMember(id, "mode", mode, ParamTypeBoolean, 1.0f, connection->GetDiffMode() ? 1.0f : 0.0f);
    }
}

void CModelBuilder::OnCurveLink(const IXMLAttributeList* attributes)
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return;
    }
    auto* link = new CCurveLink;
    m_model->AddCurveLink(link);
    AddBinder(
        NewBinder(m_registry, link, &CCurveLink::SetSource, &CObjectRegistry::GetNonModifiableCurve, from));
    AddBinder(NewBinder(m_registry, link, &CCurveLink::SetTarget, &CObjectRegistry::GetCurve, to));
    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    ReadEnabledAttribute(attributes, link);
}

void CModelBuilder::OnSurfaceValueParam(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        LogError("Cannot create parameter, id field is empty.");
        return;
    }
    INonModifiableParam* fallback = FallbackParameter(*m_model);
    auto* parameter = new CSurfaceValueParam(
        dynamic_cast<INonModifiableSurface*>(m_model->GetFallbackSurface()), fallback, fallback);
    if (m_registry.Find(id) != nullptr)
    {
        RegisterNonModifiableParameter(id, parameter, m_registry);
        delete parameter;
        return;
    }
    RegisterNonModifiableParameter(id, parameter, m_registry);
    m_model->AddSurfaceValueParam(parameter);

    const char* surface = attributes->GetAttribute("surface_id");
    const char* x = surface != nullptr ? attributes->GetAttribute("x_param_id") : nullptr;
    const char* y = x != nullptr ? attributes->GetAttribute("y_param_id") : nullptr;
    if (surface != nullptr)
    {
        AddBinder(NewBinder(m_registry, parameter, &CSurfaceValueParam::SetSurface,
                            &CObjectRegistry::GetNonModifiableSurface, surface));
    }
    if (x != nullptr)
    {
        AddBinder(NewBinder(m_registry, parameter, &CSurfaceValueParam::SetXParam,
                            &CObjectRegistry::GetNonModifiableParameter, x));
    }
    if (y != nullptr)
    {
        AddBinder(NewBinder(m_registry, parameter, &CSurfaceValueParam::SetYParam,
                            &CObjectRegistry::GetNonModifiableParameter, y));
    }
    else
    {
        LogError("Cannot create parameter, an id field is missing.");
    }
}

void CModelBuilder::OnCurveFromParamOverTime(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        LogError("Cannot create curve, id field is empty.");
        return;
    }
    auto* curve = new CCurveFromParamOverTime(FallbackParameter(*m_model), m_model->GetContext());
    int32_t duration = 5000;
    if (!ReadInteger(attributes, "duration_ms", duration))
    {
        duration = 5000;
    }
    curve->SetDuration(static_cast<float>(duration));
    ReadRefreshTimeAttribute(attributes, curve, "refresh_time_ms");
    curve->GetCurveInfo().SetComment(TextOrEmpty(attributes->GetAttribute("comment")));
    curve->GetCurveInfo().SetName(TextOrEmpty(attributes->GetAttribute("name")));
    curve->SetPaused(AttributeEquals(attributes, "paused", "true"));

    // Registered before any member is published, so that a refused curve leaves nothing pointing at it.
    if (m_registry.Find(id) != nullptr)
    {
        RegisterNonModifiableCurve(id, curve, m_registry);
        delete curve;
        return;
    }
    RegisterNonModifiableCurve(id, curve, m_registry);
    ReadPersistenceAttributes(id, attributes);
    AddBinder(NewBinder(m_registry, curve, &CCurveFromParamOverTime::SetParameter,
                        &CObjectRegistry::GetNonModifiableParameter, attributes->GetAttribute("param_id")));
    m_model->AddCurve(curve);
    PublishRefreshTime(id, curve, "refresh_time_ms");
    auto* paused = new TCallbackParam<CCurveFromParamOverTime, bool>(
        curve, &CCurveFromParamOverTime::IsPaused, &CCurveFromParamOverTime::SetPaused);
    PublishMember(id, "paused", paused, ParamTypeBoolean, 1.0f, curve->IsPaused() ? 1.0f : 0.0f);
}

void CModelBuilder::OnSurfaceFromCurveOverTime(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        return;
    }
    auto* surface = new CSurfaceFromCurveOverTime(
        dynamic_cast<INonModifiableCurve*>(m_model->GetFallbackCurve()), m_model->GetContext());
    int32_t duration = 5000;
    if (!ReadInteger(attributes, "duration_ms", duration))
    {
        duration = 5000;
    }
    surface->SetDuration(static_cast<float>(duration));
    ReadRefreshTimeAttribute(attributes, surface, "refresh_time_ms");
    surface->GetSurfaceInfo().SetComment(TextOrEmpty(attributes->GetAttribute("comment")));
    surface->GetSurfaceInfo().SetName(TextOrEmpty(attributes->GetAttribute("name")));
    surface->SetPaused(AttributeEquals(attributes, "paused", "true"));

    if (m_registry.Find(id) != nullptr)
    {
        RegisterNonModifiableSurface(id, surface, m_registry);
        delete surface;
        return;
    }
    RegisterNonModifiableSurface(id, surface, m_registry);
    ReadPersistenceAttributes(id, attributes);
    AddBinder(new CSurfaceCurveBinder(m_registry, surface, attributes->GetAttribute("curve_id"), id, m_log));
    m_model->AddSurface(surface);
    PublishRefreshTime(id, surface, "refresh_time_ms");
    auto* paused = new TCallbackParam<CSurfaceFromCurveOverTime, bool>(
        surface, &CSurfaceFromCurveOverTime::IsPaused, &CSurfaceFromCurveOverTime::SetPaused);
    PublishMember(id, "paused", paused, ParamTypeBoolean, 1.0f, surface->IsPaused() ? 1.0f : 0.0f);
}

void CModelBuilder::OnPersistentObjects(const IXMLAttributeList* attributes)
{
    const char* ids = attributes->GetAttribute("param_ids");
    AppendId(m_persistentIds, ids != nullptr ? ids : attributes->GetAttribute("object_ids"));
}

void CModelBuilder::OnExposedObjects(const IXMLAttributeList* attributes)
{
    AppendId(m_exposedIds, attributes->GetAttribute("object_ids"));
}
