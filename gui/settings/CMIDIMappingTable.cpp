/*
 * Builds the parameters behind the mapping page and the links that join them, without any window.
 * Build makes the shared learn sources, the switch and the "All Parameters " values, then has
 * BuildRow make one row per mapping and ties each row into the three column links. Row parameters
 * read and write the mapping object directly, so there is no separate step that applies edits.
 * Learning runs from a row's flag through a link to its CMIDILearnLink, which writes the row's
 * channel and number. m_params owns the parameters and the links only point at them, so Release
 * must untie before it deletes.
 */
#include "gui/settings/CMIDIMappingTable.h"

#include "core/CBoolProperty.h"
#include "gui/settings/CMIDILearnLink.h"
#include "params/CParameter.h"
#include "params/IMIDICCSetting.h"
#include "params/IMIDICCSettingArray.h"
#include "params/IParamValue.h"
#include "plugin/IMIDICCEvent.h"

#include <cstring>
#include <string>

// The position is the curve number that goes to IMIDICCSetting::SetCurve, so reordering the names
// would change what existing mappings show.
const char* const CMIDIMappingTable::kResponseNames[kResponseCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

namespace
{
constexpr float kMaxChannel = 16.0f;
constexpr float kMaxNumber = 127.0f;
// Position of "Linear" in kResponseNames: six "Fast" names come before it, at 0 to 5. It must
// follow if the list changes.
constexpr float kLinearResponse = 6.0f;

/** Every exclusion write is 0: switching one row's learn on switches every other row's off. */
float MuxZero(const float*, int32_t)
{
    return 0.0f;
}

typedef TCallbackParam<IMIDICCSetting, int32_t> CMappingInteger;
typedef TCallbackParam<IMIDICCSetting, float> CMappingReal;
typedef TNonModifiableCallbackParam<IMIDICCEvent, int32_t> CEventField;
} // namespace

CMIDIMappingTable::CMIDIMappingTable(IMIDICCEvent* lastEvent, IPointerArray<IParamValue>* descriptions,
                                     IMIDICCSettingArray* mappings, bool output, CBoolProperty* useGlobal)
    : m_lastEvent(lastEvent), m_descriptions(descriptions), m_mappings(mappings), m_output(output),
      m_useGlobal(useGlobal)
{
}

CMIDIMappingTable::~CMIDIMappingTable()
{
    // Unties the links while the parameters still exist; plain member destruction would delete
    // m_params first, since it is declared last.
    Release();
}

void CMIDIMappingTable::DescribeSwitch(IModifiableParamInfo& info)
{
    info.SetType(ParamTypeBoolean);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetDefault(0.0f);
}

void CMIDIMappingTable::DescribeInteger(IModifiableParamInfo& info, float min, float max, float defaultValue)
{
    info.SetType(ParamTypeInteger);
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefault(defaultValue);
}

void CMIDIMappingTable::Build()
{
    // BuildRow appends, so rows and links of an earlier build must be gone first.
    Release();
    const float minChannel = m_output ? 1.0f : 0.0f;

    // The learn sources: the last message's channel and number, each announcing every new message.
    auto* channel =
        Own(new CEventField(m_lastEvent, &IMIDICCEvent::GetChannel, &IMIDICCEvent::GetChangeNotifier));
    DescribeInteger(channel->GetModifiableInfo(), minChannel, kMaxChannel, minChannel);
    auto* number =
        Own(new CEventField(m_lastEvent, &IMIDICCEvent::GetNumber, &IMIDICCEvent::GetChangeNotifier));
    DescribeInteger(number->GetModifiableInfo(), 0.0f, kMaxNumber, 0.0f);
    m_eventChannel = channel;
    m_eventNumber = number;

    m_exclusion.SetMuxFunction(&MuxZero);
    m_exclusion.SetTriggerOnModify(true);
    m_exclusion.SetEnabled(true);
    m_greying.SetState(true);
    m_greying.SetEnabled(true);
    // Without a switch m_useGlobalParam stays null and the greying gets no source, which matches
    // BindEnabledToGlobal returning early.
    if (m_useGlobal != nullptr)
    {
        auto* useGlobal = Own(new TCallbackParam<CBoolProperty, bool>(m_useGlobal, &CBoolProperty::GetValue,
                                                                      &CBoolProperty::SetValue));
        DescribeSwitch(useGlobal->GetModifiableInfo());
        m_useGlobalParam = useGlobal;
        m_greying.AddSource(useGlobal);
    }

    // The "All Parameters " values start at their defaults; each drives its column through a link that writes
    // only when it changes.
    auto* allChannel = Own(new CParameter());
    DescribeInteger(allChannel->GetModifiableInfo(), minChannel, kMaxChannel, minChannel);
    // Set before the column links exist: once those are tied, a change here is written to the
    // channel of every row.
    allChannel->SetValue(minChannel);
    auto* allEnabled = Own(new CParameter());
    allEnabled->GetModifiableInfo().SetType(ParamTypeBoolean);
    allEnabled->GetModifiableInfo().SetMax(1.0f);
    auto* allResponse = Own(new CParameter());
    DescribeInteger(allResponse->GetModifiableInfo(), 0.0f, kResponseCount - 1.0f, kLinearResponse);
    allResponse->SetValue(kLinearResponse);
    m_allChannel = allChannel;
    m_allEnabled = allEnabled;
    m_allResponse = allResponse;

    // Makes a view that holds a parameter's value, change notices and begin/end calls by reference
    // to the target itself. It is made after its target, so Release, going newest first, deletes
    // it before the target.
    const auto overParameter = [this](CParameter* target)
    {
        auto* view = Own(new TCallbackParam<CParameter, float>(
            target, &CParameter::GetValue, &CParameter::SetValue, &CParameter::GetChangeNotifier,
            &CParameter::GetBeginChangeNotifier, &CParameter::GetEndChangeNotifier, &CParameter::BeginChange,
            &CParameter::EndChange));
        view->GetModifiableInfo().CopyFrom(*target->GetInfo());
        return view;
    };
    // The order is channel, enabled, response, and the row loop below relies on the same indices
    // when it adds targets.
    INonModifiableParam* columnSources[3] = {overParameter(allChannel), allEnabled,
                                             overParameter(allResponse)};
    CParamMultiLink* columns[3];
    for (int i = 0; i < 3; ++i)
    {
        m_links.emplace_back(new CParamMultiLink());
        // These plain pointers stay valid although BuildRow adds to m_links later, since growing
        // the vector moves the owning pointers and not the links.
        columns[i] = m_links.back().get();
        columns[i]->SetTriggerOnModify(true);
        columns[i]->SetEnabled(true);
        columns[i]->AddSource(columnSources[i]);
    }

    // A missing array counts as empty. With 5 mappings and 3 descriptions the loop makes 3 rows.
    const int32_t mappings = m_mappings != nullptr ? m_mappings->GetCount() : 0;
    const int32_t descriptions = m_descriptions != nullptr ? m_descriptions->GetCount() : 0;
    for (int32_t i = 0; i < mappings && i < descriptions; ++i)
    {
        IMIDICCSetting* mapping = m_mappings->GetAt(i);
        IParamValue* description = m_descriptions->GetAt(i);
        if (mapping == nullptr || description == nullptr)
        {
            // Ends the table instead of skipping the entry, which keeps row i on mapping i.
            break;
        }
        BuildRow(mapping, description);
        // Valid only until the next BuildRow, whose push_back may move the rows.
        const Row& row = m_rows.back();
        columns[0]->AddTarget(row.channel);
        columns[1]->AddTarget(row.enabled);
        columns[2]->AddTarget(row.response);
    }
}

void CMIDIMappingTable::BuildRow(IMIDICCSetting* mapping, IParamValue* description)
{
    Row row{};
    row.description = description;
    auto* channel =
        Own(new CMappingInteger(mapping, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel));
    const float minChannel = m_output ? 1.0f : 0.0f;
    DescribeInteger(channel->GetModifiableInfo(), minChannel, kMaxChannel, minChannel);
    row.channel = channel;

    auto* number = Own(new CMappingInteger(mapping, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber));
    DescribeInteger(number->GetModifiableInfo(), 0.0f, kMaxNumber, kDefaultNumber);
    row.number = number;

    auto* enabled = Own(new TCallbackParam<IMIDICCSetting, bool>(mapping, &IBoolValue::GetValue,
                                                                 &IBoolValueSetter::SetValue));
    DescribeSwitch(enabled->GetModifiableInfo());
    row.enabled = enabled;

    // Learning: the row's flag excludes every other row's and switches the row's learn link.
    auto* learn = Own(new CParameter());
    learn->GetModifiableInfo().SetType(ParamTypeBoolean);
    learn->GetModifiableInfo().SetMax(1.0f);
    row.learn = learn;
    m_exclusion.AddSource(learn);
    m_exclusion.AddTarget(learn);
    // Learning writes through the row's own channel and number parameters, the same ones the edit
    // boxes show. The two event sources must have been made by Build already.
    m_learnLinks.emplace_back(new CMIDILearnLink(m_eventChannel, m_eventNumber, channel, number));
    // Presents the learn link's listening state as a parameter, so that rowLink can write the flag
    // into it; a write ends in CMIDILearnLink::SetValue.
    auto* listening = Own(new TCallbackParam<CMIDILearnLink, bool>(
        m_learnLinks.back().get(), &CMIDILearnLink::GetValue, &CMIDILearnLink::SetValue,
        &CMIDILearnLink::GetChangeNotifier));
    DescribeSwitch(listening->GetModifiableInfo());
    m_links.emplace_back(new CParamMultiLink());
    CParamMultiLink* rowLink = m_links.back().get();
    rowLink->AddSource(learn);
    rowLink->AddTarget(listening);
    rowLink->SetEnabled(true);

    auto* response = Own(new CMappingInteger(mapping, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve));
    DescribeInteger(response->GetModifiableInfo(), 0.0f, kResponseCount - 1.0f, kLinearResponse);
    row.response = response;

    const IParamInfo* info = description->GetInfo();
    row.minimum = MakeRange(mapping, *info, false);
    row.maximum = MakeRange(mapping, *info, true);
    m_rows.push_back(row);
}

IParam* CMIDIMappingTable::MakeRange(IMIDICCSetting* mapping, const IParamInfo& description, bool maximum)
{
    auto* range = Own(maximum ? new CMappingReal(mapping, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax)
                              : new CMappingReal(mapping, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin));
    CParamInfo& info = range->GetModifiableInfo();
    // Takes over the description's attributes, then replaces those that differ. For a range of 20
    // to 20000, the minimum defaults to 20 and the maximum to 20000.
    info.CopyFrom(description);
    info.SetDefault(maximum ? description.GetMax() : description.GetMin());
    std::string name(maximum ? "Max " : "Min ");
    // A description without a name leaves just the prefix, because appending a null pointer to a
    // std::string is undefined.
    name += description.GetName() != nullptr ? description.GetName() : "";
    info.SetName(name.c_str());
    // Long units would widen the column; four characters still fit.
    const char* unit = description.GetUnit();
    // A unit of five or more characters is cut to its first three: "semitones" becomes "sem",
    // while "cent" stays whole.
    if (unit != nullptr && std::strlen(unit) > 4)
    {
        info.SetUnit(std::string(unit, 3).c_str());
    }
    return range;
}

void CMIDIMappingTable::Release()
{
    // Has to come first, because stopping removes the listener from the event channel parameter,
    // which is deleted further down.
    for (auto& link : m_learnLinks)
    {
        link->SetValue(false);
    }
    // The links hold plain pointers to parameters, so both ends are untied before any parameter is
    // deleted.
    for (auto& link : m_links)
    {
        link->RemoveAllSources();
        link->RemoveAllTargets();
    }
    m_exclusion.RemoveAllSources();
    m_exclusion.RemoveAllTargets();
    m_greying.RemoveAllSources();
    m_greying.RemoveAllTargets();
    m_rows.clear();
    // Parameters over others go before the objects they watch: newest first, then the learn links.
    while (!m_params.empty())
    {
        // Removing one at a time fixes the order; clear() on a vector does not promise one.
        m_params.pop_back();
    }
    // Each destructor calls SetValue(false) again, but the links have already stopped, so it
    // returns before touching the deleted channel source.
    m_learnLinks.clear();
    m_links.clear();
    // From here until the next Build the getters return null rather than pointers to deleted
    // parameters.
    m_eventChannel = nullptr;
    m_eventNumber = nullptr;
    m_allChannel = nullptr;
    m_allEnabled = nullptr;
    m_allResponse = nullptr;
    m_useGlobalParam = nullptr;
}
