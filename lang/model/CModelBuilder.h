#pragma once

#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "lang/IXMLAttributeList.h"
#include "lang/model/EEnabledAttribute.h"
#include "lang/model/ModelRegistration.h"
#include "lang/model/TIdBinder.h"
#include "params/CParamInfo.h"
#include "params/IEditorModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXMLLanguageParser;
class IBoolState;
class IBoolValue;
class IMessageLog;
class IModifiableParamInfo;
class INotifier;
class IRefreshable;
template <class B> class TElementTable;

/**
 * Builds the objects of a MODEL file into one editor model: each element
 * creates its object at once, registers it by identifier in the builder's
 * own registry and hands it to the editor model; references between objects
 * are resolved when MODEL ends, so an element may name an object defined
 * later. Then the persistent and exposed identifiers move into the editor
 * model's two registries, the builder's registry is emptied and the model is
 * ready ("alive" reads 1).
 *
 * The elements are binders of the model element table (elements/), one
 * class each; what they share is this builder's interface, which the skin
 * builder uses as well: MODEL elements may stand inside a skin, and the
 * skin's widgets publish their properties and bind their identifiers
 * through the same registry and pending links.
 *
 * No message stops the parse: each handler reports to the log (0 error,
 * 1 warning, 2 info) and goes on. One builder serves one parse, on one thread.
 */
class CModelBuilder
{
public:
    /**
     * Registers the elements of the table (by default the MODEL language's) on the parser. None is
     * owned; the parser's handlers call back into the builder, so it outlives their use, and the table
     * outlives the parser's.
     */
    CModelBuilder(IMessageLog* log, CXMLLanguageParser* parser, IEditorModel* model,
                  const TElementTable<CModelBuilder>& elements = GetModelElements());
    CModelBuilder(const CModelBuilder&) = delete;
    CModelBuilder& operator=(const CModelBuilder&) = delete;
    ~CModelBuilder();

    /** The elements of the MODEL language, made once for the process. */
    static const TElementTable<CModelBuilder>& GetModelElements();

    /** Parses the file with MODEL as its root; false (with a level-0 line) when the parser failed. */
    bool ParseModelFile(const char* path);

    /** Objects registered here before parsing can be named by the file. */
    CObjectRegistry& GetRegistry() { return m_registry; }
    IEditorModel& GetEditorModel() { return *m_model; }
    CXMLLanguageParser& GetParser() { return *m_parser; }
    IMessageLog* GetLog() const { return m_log; }

    /**
     * The MODEL root's start: refresh times of the objects registered
     * before parsing, the model's name, the "alive" parameter. A SKIN root
     * runs it too.
     */
    void OnModelStart(const IXMLAttributeList* attributes);
    /** The MODEL root's end: resolves the pending links, stores the persistent and exposed objects, cleans.
     */
    void OnModelEnd();
    /**
     * The refresh times of the objects registered before parsing: "refresh_time_ms" for all of them,
     * then id + "_refresh_time" for each one; a value that is missing, not a number or -1 changes
     * nothing. `checked`: any other value of 0 or less is refused with a warning and changes nothing
     * either, and one longer than a recorder's longest period is limited to it with a warning.
     */
    void ReadRefreshTimes(const IXMLAttributeList* attributes, bool checked = false);
    /** Logs "Linking objects..." and resolves the pending links in the order they were taken. */
    void LinkObjects();
    /** The ';'-separated identifiers filed as persistent since the last Reset. */
    const char* GetPersistentIds() const { return m_persistentIds.GetText(); }

    /** Empties the registry and the persistent and exposed lists, and deletes the pending links. */
    void Reset();
    /** Takes a reference by identifier; the pending links are resolved in order when the model ends. */
    void AddBinder(IIdBinder* binder) { m_binders.emplace_back(binder); }
    /** Appends ';'-separated identifiers to the persistent or the exposed objects. */
    void AddPersistentIds(const char* ids);
    void AddExposedIds(const char* ids);

    /**
     * Type, range, default and texts of a description from the attributes named by `prefix`; a number
     * that is not finite keeps the description's value, with a warning.
     */
    void ReadParamInfoAttributes(const char* prefix, const IXMLAttributeList* attributes,
                                 IModifiableParamInfo& info);
    /**
     * A float attribute as strtod reads it: true when a number was read. A number that is not finite as a
     * float counts as unreadable and logs a warning.
     */
    bool ReadFloat(const IXMLAttributeList* attributes, const char* name, float& value);
    /** "from" and "to" of a link; false, with the element's error line, when one is missing or empty. */
    bool ReadLinkEnds(const IXMLAttributeList* attributes, const char*& from, const char*& to);
    /** "id1" and "id2" of a connection; false, with the element's error line, when one is missing or empty.
     */
    bool ReadConnectionEnds(const IXMLAttributeList* attributes, const char*& first, const char*& second);
    /**
     * Switches an enabled state on unless "enabled" is exactly "false", which does what the enabled
     * rule says, and, with a non-empty "id", publishes it as the switch parameter id + ".enabled". The
     * state's object is also its IBoolValueSetter (a link's or a window's enabled switch). `targetGone`,
     * when given, is the notifier of the target's destruction: the published parameter then lets go of
     * it in time.
     */
    void ReadEnabledAttribute(const IXMLAttributeList* attributes, IBoolValue& state,
                              INotifier* targetGone = nullptr);
    /**
     * Sets a reverse flag on only when prefix + "reverse" is exactly "true" and, with a non-empty "id",
     * publishes it as the switch parameter id + "." + prefix + "reverse".
     */
    void ReadReverseAttribute(const IXMLAttributeList* attributes, const char* prefix, IBoolState& state,
                              INotifier* targetGone = nullptr);
    /**
     * A period or duration in whole milliseconds, read as ReadIntegerAttribute reads it: a missing or
     * unreadable attribute leaves `ms`; 0 or less is refused with a warning and leaves `ms`; above `max` it
     * becomes `max`, with a warning.
     */
    void ReadMilliseconds(const IXMLAttributeList* attributes, const char* name, int32_t max, int32_t& ms);
    /** Sets the refresh time from the attribute; the member is published later by PublishRefreshTime. */
    void ReadRefreshTimeAttribute(const IXMLAttributeList* attributes, IRefreshable* object,
                                  const char* name);
    void PublishRefreshTime(const char* id, IRefreshable* object, const char* name);
    /** "name" and "comment" into an object's description (a curve's, a surface's); an absent one clears. */
    template <class I> static void ReadNameAndComment(const IXMLAttributeList* attributes, I& info)
    {
        const char* name = attributes->GetAttribute("name");
        const char* comment = attributes->GetAttribute("comment");
        info.SetName(name != nullptr ? name : "");
        info.SetComment(comment != nullptr ? comment : "");
    }
    /** Files `id` among the persistent and the exposed objects as "persistent" and "exposed" ask. */
    void ReadPersistenceAttributes(const char* id, const IXMLAttributeList* attributes);

    /**
     * Hands a member parameter to the editor model, describes it (name, minimum 0, maximum, default,
     * type) and registers it under the id, "." and the member name (the member name alone for a null
     * id), as a parameter or, when not `modifiable`, as a non modifiable one.
     */
    template <class P>
    void PublishMember(const char* id, const char* member, P* parameter, int32_t type, float max,
                       float defaultValue, bool modifiable = true);

    /**
     * What the histories of the curves over time that one document asks for may take together, in
     * bytes, where a generation budgets them over the document (as a surface over time is budgeted alone).
     */
    static constexpr size_t kRecorderBudget = size_t{64} << 20;
    /** The bytes of kRecorderBudget that this builder's document has not spent. */
    size_t GetRecorderMemoryLeft() const { return m_recorderMemoryLeft; }
    /** Counts a history's bytes against the document's budget (what is left never goes below 0). */
    void SpendRecorderMemory(size_t bytes);
    /**
     * The warning of a curve over time whose history the budget cut short: the element, its id, the
     * budget and `kept`, what the history keeps instead.
     */
    void LogRecorderClamp(const char* id, const std::string& kept);

    /** What "enabled"="false" does; the current generation's SwitchesOff until set. */
    void SetEnabledAttribute(EEnabledAttribute rule) { m_enabledAttribute = rule; }

    void Log(int32_t level, const char* text);
    void LogError(const char* text);
    /** The element being handled, as the parser reports it. */
    const char* ElementName() const;

private:
    /**
     * One refresh time of ReadRefreshTimes: false when it is missing, unreadable, -1 or (`checked`)
     * refused; otherwise `ms` takes it.
     */
    bool ReadRefreshTime(const IXMLAttributeList* attributes, const char* name, bool checked, int32_t& ms);

    std::vector<std::unique_ptr<IIdBinder>> m_binders;
    CObjectRegistry m_registry;
    CTextString m_persistentIds;
    CTextString m_exposedIds;
    IMessageLog* m_log;
    CXMLLanguageParser* m_parser;
    IEditorModel* m_model;
    EEnabledAttribute m_enabledAttribute = EEnabledAttribute::SwitchesOff;
    size_t m_recorderMemoryLeft = kRecorderBudget;
};

template <class P>
void CModelBuilder::PublishMember(const char* id, const char* member, P* parameter, int32_t type, float max,
                                  float defaultValue, bool modifiable)
{
    m_model->AddDetachable(parameter);
    const std::string name = id != nullptr ? std::string(id) + "." + member : std::string(member);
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
