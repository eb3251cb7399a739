/*
 * Turns the elements of a model document into objects in a registry and hands the chosen ones to
 * the editor model. The constructor ties the element table to the parser; during the parse the
 * helpers here read attributes and publish members, while ids to hand over and bindings between
 * ids pile up in the builder. At the model's end the bindings are resolved first, then the listed
 * objects move from the registry to the model, and last the builder is reset and the model marked
 * ready. Bad attributes are logged and answered with a fallback or a false result.
 */
#include "lang/model/CModelBuilder.h"

#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/IDynamicObject.h"
#include "core/IMessageLog.h"
#include "lang/CTextTokenizer.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"
#include "lang/TElementTable.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/elements/ModelElementsRegistration.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/IBoolState.h"
#include "params/IModifiableParamInfo.h"
#include "params/IRefreshable.h"
#include "params/TCallbackParam.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
std::string Joined(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Keeps the list free of empty entries and of a leading separator. `ids` may itself be a list: "a"
// followed by "b;c" gives "a;b;c", which OnModelEnd splits again.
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

// Treats an empty id like a missing one, so callers have a single null check for "publish no
// member".
const char* NonEmptyId(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    return id != nullptr && id[0] != '\0' ? id : nullptr;
}

void SetEnabled(IBoolValue& state, bool enabled)
{
    // A state that offers no setter is left as it is, without a message.
    if (auto* setter = dynamic_cast<IBoolValueSetter*>(&state))
    {
        setter->SetValue(enabled);
    }
}
} // namespace

// The log may be null, but the parser is dereferenced here and must exist. The element handlers
// are bound to this very builder, which is why it must stay at its address while the parser can
// call them.
CModelBuilder::CModelBuilder(IMessageLog* log, CXMLLanguageParser* parser, IEditorModel* model,
                             const TElementTable<CModelBuilder>& elements)
    : m_registry(log), m_log(log), m_parser(parser), m_model(model)
{
    elements.RegisterOn(*m_parser, *this);
}

const TElementTable<CModelBuilder>& CModelBuilder::GetModelElements()
{
    struct SElements
    {
        // The table is constructed before this body runs, although it is declared below it, so it
        // can be filled here.
        SElements() { RegisterModelElements(table); }
        TElementTable<CModelBuilder> table;
    };
    // Filled once, at the first call, and shared read-only by the builders that use it; the
    // language makes this initialisation thread-safe.
    static const SElements s_elements;
    return s_elements.table;
}

CModelBuilder::~CModelBuilder()
{
    Reset();
}

// Drops what one document left behind. OnModelEnd calls it once the model has taken its objects,
// and the destructor calls it for a parse that never got that far.
void CModelBuilder::Reset()
{
    m_registry.Clear();
    m_persistentIds.Assign("");
    m_exposedIds.Assign("");
    m_binders.clear();
}

bool CModelBuilder::ParseModelFile(const char* path)
{
    Log(IMessageLog::LEVEL_INFO, "Parsing the model...");
    // The parser is told its root element before each parse, as the name is a setting of the
    // parser and not an argument of ParseFile.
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

void CModelBuilder::AddPersistentIds(const char* ids)
{
    AppendId(m_persistentIds, ids);
}

void CModelBuilder::AddExposedIds(const char* ids)
{
    AppendId(m_exposedIds, ids);
}

// True only when a finite number was read. A missing attribute gives false without a message, a
// non-finite one gives false with a warning, and in both cases the caller supplies the default.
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

// Reads one group of attributes whose names share a prefix: with "x_" the range comes from "x_min"
// and "x_max", with null from "min" and "max". Numbers that are missing or rejected keep what
// `info` already holds, whereas missing texts become empty.
void CModelBuilder::ReadParamInfoAttributes(const char* prefix, const IXMLAttributeList* attributes,
                                            IModifiableParamInfo& info)
{
    const int32_t type = ParseParamType(attributes, Joined(prefix, "type").c_str());
    info.SetType(type);
    // Must come before the range attributes are read: 0 to 1 is only the starting range of these
    // types, and an explicit "max" or "min" still replaces it below.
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

// The two lists are independent, so an id may land in both; OnModelEnd merges them. A null or
// empty id is dropped by AppendId.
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

// Both pointers are written even when the result is false, and either may then be null or empty,
// so callers must test the result before using them.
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
        // One message per link: when both ends are missing, only "to" is named.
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
        // As for links, the second end is the one named when both are missing.
        message.Append(noSecond ? "id2" : "id1");
        message.Append(" attribute.");
        LogError(message.GetText());
        return false;
    }
    return true;
}

void CModelBuilder::ReadEnabledAttribute(const IXMLAttributeList* attributes, IBoolValue& state,
                                         INotifier* targetGone)
{
    // Only a match with "false" counts as off; otherwise the state is switched on, even if the
    // object started switched off.
    const bool off = AttributeEquals(attributes, "enabled", "false");
    // The older readers call nothing for "false": such a skin relies on the state each object starts in.
    if (!off || m_enabledAttribute == EEnabledAttribute::SwitchesOff)
    {
        SetEnabled(state, !off);
    }
    const char* id = NonEmptyId(attributes);
    if (id == nullptr)
    {
        return;
    }
    typedef TCallbackParam<IBoolValue, bool> P;
    P::SCallbacks callbacks;
    callbacks.get = &P::Read<&IBoolValue::GetValue>;
    // Goes through SetEnabled because IBoolValue is used here only for reading; a write to a state
    // without a setter has no effect.
    callbacks.set = [](IBoolValue& value, bool enabled) { SetEnabled(value, enabled); };
    callbacks.valueNotifier = &P::Notifier<&IBoolValue::GetChangeNotifier>;
    auto* member = new P(&state, callbacks);
    member->UnbindWith(targetGone);
    // The default of the member follows the state as it is after the write above. In the mode that
    // ignores "false" it is 1 whatever the state says, so there the default and the current value
    // can differ.
    const bool on = m_enabledAttribute == EEnabledAttribute::CallsNothing || state.GetValue();
    PublishMember(id, "enabled", member, ParamTypeBoolean, 1.0f, on ? 1.0f : 0.0f);
}

// Unlike "enabled", the state is written in both cases: without a "true" it is set to false,
// whatever it was before. The member is published under the prefixed name, so one id can carry
// several reverse switches.
void CModelBuilder::ReadReverseAttribute(const IXMLAttributeList* attributes, const char* prefix,
                                         IBoolState& state, INotifier* targetGone)
{
    const std::string name = Joined(prefix, "reverse");
    state.SetState(AttributeEquals(attributes, name.c_str(), "true"));
    const char* id = NonEmptyId(attributes);
    if (id == nullptr)
    {
        return;
    }
    typedef TCallbackParam<IBoolState, bool> P;
    auto* member = new P(&state, &P::Read<&IBoolState::GetState>, &P::Write<&IBoolState::SetState>,
                         &P::Notifier<&IBoolState::GetChangeNotifier>);
    member->UnbindWith(targetGone);
    // The default is read back from the state and not taken from the attribute, so it matches what
    // the state really accepted.
    PublishMember(id, name.c_str(), member, ParamTypeBoolean, 1.0f, state.GetState() ? 1.0f : 0.0f);
}

// Accepts 1 to `max`. The caller passes its default in `ms`: with 50 there and a `max` of 1000,
// "20" gives 20, "0" keeps 50 and "5000" gives 1000, the last two with a warning.
void CModelBuilder::ReadMilliseconds(const IXMLAttributeList* attributes, const char* name, int32_t max,
                                     int32_t& ms)
{
    int32_t read = ms;
    if (!ReadIntegerAttribute(attributes, name, read) || (read > 0 && read <= max))
    {
        ms = read;
        return;
    }
    std::string message = std::string(ElementName()) + ": " + name + "=\"" + attributes->GetAttribute(name);
    if (read <= 0)
    {
        message += "\" is not a positive number of milliseconds, " + std::to_string(ms) + " is used.";
    }
    else
    {
        ms = max;
        message += "\" is longer than " + std::to_string(max) + " ms, " + std::to_string(max) + " is used.";
    }
    Log(IMessageLog::LEVEL_WARNING, message.c_str());
}

void CModelBuilder::SpendRecorderMemory(size_t bytes)
{
    // The subtraction is capped because the budget is unsigned: with 100 bytes left, spending 150
    // leaves 0 and does not wrap round to a huge budget.
    m_recorderMemoryLeft -= std::min(bytes, m_recorderMemoryLeft);
}

// `id` is joined to a std::string and so must not be null; `kept` is the caller's own wording of
// what remains.
void CModelBuilder::LogRecorderClamp(const char* id, const std::string& kept)
{
    const std::string message =
        std::string(ElementName()) + " " + id + ": the curves over time of a document take at most " +
        std::to_string(kRecorderBudget) + " bytes together, this one keeps " + kept + ".";
    Log(IMessageLog::LEVEL_WARNING, message.c_str());
}

// Starts from the object's present time and passes the result to SetRefreshTime without a range
// check or a message here, so limits are up to the object.
void CModelBuilder::ReadRefreshTimeAttribute(const IXMLAttributeList* attributes, IRefreshable* object,
                                             const char* name)
{
    int32_t refresh = object->GetRefreshTime();
    ReadIntegerAttribute(attributes, name != nullptr ? name : "refresh_time_ms", refresh);
    object->SetRefreshTime(refresh);
}

// The member gets no notifier, unlike the "enabled", "reverse" and "alive" members: a refresh time
// changed elsewhere is seen only by reading the member again.
void CModelBuilder::PublishRefreshTime(const char* id, IRefreshable* object, const char* name)
{
    typedef TCallbackParam<IRefreshable, int32_t> P;
    auto* member =
        new P(object, &P::Read<&IRefreshable::GetRefreshTime>, &P::Write<&IRefreshable::SetRefreshTime>);
    // The range the recorders take, so that a control over the member reaches every period they accept.
    PublishMember(id, name, member, ParamTypeInteger,
                  static_cast<float>(CCurveFromParamOverTime::kMaxRefreshMs),
                  static_cast<float>(object->GetRefreshTime()));
}

void CModelBuilder::OnModelStart(const IXMLAttributeList* attributes)
{
    ReadRefreshTimes(attributes);
    m_model->SetName(TextOrEmpty(attributes->GetAttribute("id")));

    auto* ready = dynamic_cast<IBoolValue*>(m_model);
    typedef TCallbackParam<IBoolValue, bool> P;
    // No write callback is given, so the member only reads the model's ready flag. Its default is
    // 0 because the flag is raised at the very end of OnModelEnd.
    auto* alive =
        new P(ready, &P::Read<&IBoolValue::GetValue>, nullptr, &P::Notifier<&IBoolValue::GetChangeNotifier>);
    PublishMember(nullptr, "alive", alive, ParamTypeBoolean, 1.0f, 0.0f, false);
}

// True when `ms` was written. -1 stands for "not given", so a literal "-1" is passed over silently
// even when `checked` is set. Without `checked`, other integers go through as they are, 0 and
// negative ones included.
bool CModelBuilder::ReadRefreshTime(const IXMLAttributeList* attributes, const char* name, bool checked,
                                    int32_t& ms)
{
    int32_t read = -1;
    if (!ReadIntegerAttribute(attributes, name, read) || read == -1)
    {
        return false;
    }
    if (!checked || (read > 0 && read <= CCurveFromParamOverTime::kMaxRefreshMs))
    {
        ms = read;
        return true;
    }
    std::string message = std::string(ElementName()) + ": " + name + "=\"" + attributes->GetAttribute(name);
    if (read <= 0)
    {
        Log(IMessageLog::LEVEL_WARNING,
            (message + "\" is not a positive number of milliseconds, it is ignored.").c_str());
        return false;
    }
    const std::string max = std::to_string(CCurveFromParamOverTime::kMaxRefreshMs);
    Log(IMessageLog::LEVEL_WARNING,
        (message + "\" is longer than " + max + " ms, " + max + " is used.").c_str());
    ms = CCurveFromParamOverTime::kMaxRefreshMs;
    return true;
}

// Reaches only the objects registered at the time of the call. An object's own attribute wins over
// the common one: with refresh_time_ms="40" and lfo_refresh_time="10", the object "lfo" gets 10
// and the other refreshable ones 40. With neither given, an object keeps its time.
void CModelBuilder::ReadRefreshTimes(const IXMLAttributeList* attributes, bool checked)
{
    int32_t defaultRefresh = -1;
    if (!ReadRefreshTime(attributes, "refresh_time_ms", checked, defaultRefresh))
    {
        defaultRefresh = -1;
    }
    std::unique_ptr<TIterator<const char*>> ids(m_registry.CreateIdIterator());
    for (ids->First(); !ids->IsAtEnd(); ids->Next())
    {
        const char* id = ids->Current();
        IDynamicObject* object = m_registry.Find(id);
        // Objects that cannot be refreshed are skipped silently, since the common time is meant
        // for whichever objects support it.
        auto* refreshable =
            object != nullptr ? static_cast<IRefreshable*>(object->QueryInterface(IRefreshable::INTERFACE_ID))
                              : nullptr;
        if (refreshable == nullptr)
        {
            continue;
        }
        int32_t own = -1;
        if (ReadRefreshTime(attributes, Joined(id, "_refresh_time").c_str(), checked, own))
        {
            refreshable->SetRefreshTime(own);
        }
        else if (defaultRefresh != -1)
        {
            refreshable->SetRefreshTime(defaultRefresh);
        }
    }
}

// Bindings wait until this point so that an element can name an id that is declared further down
// in the document.
void CModelBuilder::LinkObjects()
{
    Log(IMessageLog::LEVEL_INFO, "Linking objects...");
    // Taken out first: a binding never runs twice, whatever it sets off.
    std::vector<std::unique_ptr<IIdBinder>> binders;
    binders.swap(m_binders);
    for (auto& binder : binders)
    {
        // A binding added to m_binders while this runs lands in the emptied member and not in this
        // loop.
        binder->Resolve();
    }
    binders.clear();
}

void CModelBuilder::OnModelEnd()
{
    // Must run before the objects are detached below, while the ids can still be found in the
    // registry.
    LinkObjects();

    Log(IMessageLog::LEVEL_INFO, "Storing objects information...");
    struct SFlags
    {
        bool intoRegistry;
        bool intoSecondRegistry;
        bool observe;
    };
    // Collects each id once, in order of first mention, with its flags joined, because an object
    // can be detached from the registry and handed over only once. Persistent "a;b" and exposed
    // "b;c" give a (registry, observed), b (both registries, observed) and c (second registry
    // only).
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
                // The id is persistent as well, so only this flag is added and its other two stay
                // set.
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
        // Detach also reports whether the registry owned the object, and Register receives that
        // flag, so the ownership travels along with the pointer.
        IDynamicObject* entry = m_registry.Detach(item.first.GetText(), owned);
        if (entry != nullptr && m_model->Register(item.first.GetText(), entry, item.second.intoRegistry,
                                                  item.second.intoSecondRegistry, item.second.observe, owned))
        {
            continue;
        }
        // Reached both for an id that the registry does not know and for an object that the model
        // refused; the remaining ids are still handled.
        CTextString message(item.first);
        message.Append(": cannot register object.");
        if (entry == nullptr)
        {
            message.Append(" Unknown object id.");
        }
        Log(IMessageLog::LEVEL_WARNING, message.GetText());
    }

    Log(IMessageLog::LEVEL_INFO, "Cleaning...");
    // Comes after the hand-over, as it clears the registry and with it the objects that no list
    // named.
    Reset();
    if (auto* ready = dynamic_cast<IBoolValueSetter*>(m_model))
    {
        // Raised last, so that whoever waits for the model to be ready finds the links made and
        // the objects registered.
        ready->SetValue(true);
    }
}
