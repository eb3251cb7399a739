#pragma once

#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "lang/model/TIdBinder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBoolValueBase;
class CXMLLanguageParser;
class IBoolState;
class IEditorModel;
class IMessageLog;
class IModifiableParamInfo;
class IRefreshable;
class IXMLAttributeList;

/**
 * Builds the objects of a MODEL file into one editor model: each element
 * creates its object at once, registers it by identifier in the builder's
 * own registry and hands it to the editor model; references between objects
 * are resolved when MODEL ends, so an element may name an object defined
 * later. Then the persistent and exposed identifiers move into the editor
 * model's two registries, the builder's registry is emptied and the model is
 * ready ("alive" reads 1).
 *
 * No message stops the parse: each handler reports to the log (0 error,
 * 1 warning, 2 info) and goes on. One builder serves one parse, on one thread.
 */
class CModelBuilder
{
public:
    /** None is owned; the parser's handlers call back into the builder, so it outlives their use. */
    CModelBuilder(IMessageLog* log, CXMLLanguageParser* parser, IEditorModel* model);
    CModelBuilder(const CModelBuilder&) = delete;
    CModelBuilder& operator=(const CModelBuilder&) = delete;
    ~CModelBuilder();

    /** Parses the file with MODEL as its root; false (with a level-0 line) when the parser failed. */
    bool ParseModelFile(const char* path);

    /** Objects registered here before parsing can be named by the file. */
    CObjectRegistry& GetRegistry() { return m_registry; }
    IEditorModel& GetEditorModel() { return *m_model; }

    void OnModelStart(const IXMLAttributeList* attributes);
    void OnModelEnd();
    void OnParam(const IXMLAttributeList* attributes);
    void OnCurve(const IXMLAttributeList* attributes);
    void OnParamLink(const IXMLAttributeList* attributes);
    void OnParamMultiLink(const IXMLAttributeList* attributes);
    void OnParamConnection(const IXMLAttributeList* attributes);
    void OnCurveLink(const IXMLAttributeList* attributes);
    void OnSurfaceValueParam(const IXMLAttributeList* attributes);
    void OnCurveFromParamOverTime(const IXMLAttributeList* attributes);
    void OnSurfaceFromCurveOverTime(const IXMLAttributeList* attributes);
    void OnPersistentObjects(const IXMLAttributeList* attributes);
    void OnExposedObjects(const IXMLAttributeList* attributes);

    /**
     * Type, range, default and texts of a description from the attributes named by `prefix`; a number
     * that is not finite keeps the description's value, with a warning.
     */
    void ReadParamInfoAttributes(const char* prefix, const IXMLAttributeList* attributes,
                                 IModifiableParamInfo& info);

private:
    /**
     * A float attribute as strtod reads it: true when a number was read. A number that is not finite as a
     * float counts as unreadable and logs a warning.
     */
    bool ReadFloat(const IXMLAttributeList* attributes, const char* name, float& value);
    bool ReadLinkEnds(const IXMLAttributeList* attributes, const char*& from, const char*& to);
    bool ReadConnectionEnds(const IXMLAttributeList* attributes, const char*& first, const char*& second);
    /** `L` is a link class: its enabled switch is its own bool value (CBoolValueBase, its first base). */
    template <class L> void ReadEnabledAttribute(const IXMLAttributeList* attributes, L* link);
    void ReadReverseAttribute(const IXMLAttributeList* attributes, const char* prefix, IBoolState* state);
    /** Sets the refresh time from the attribute; the member is published later by PublishRefreshTime. */
    void ReadRefreshTimeAttribute(const IXMLAttributeList* attributes, IRefreshable* object,
                                  const char* name);
    void PublishRefreshTime(const char* id, IRefreshable* object, const char* name);
    void ReadPersistenceAttributes(const char* id, const IXMLAttributeList* attributes);
    /**
     * Hands a member parameter to the editor model, describes it and registers it under the id, "." and
     * the member name (the member name alone for a null id).
     */
    template <class P>
    void PublishMember(const char* id, const char* member, P* parameter, int32_t type, float max,
                       float defaultValue, bool modifiable = true);
    void AddBinder(IIdBinder* binder) { m_binders.emplace_back(binder); }
    void LogError(const char* text);
    void Log(int32_t level, const char* text);
    const char* ElementName() const;

    std::vector<std::unique_ptr<IIdBinder>> m_binders;
    CObjectRegistry m_registry;
    CTextString m_persistentIds;
    CTextString m_exposedIds;
    IMessageLog* m_log;
    CXMLLanguageParser* m_parser;
    IEditorModel* m_model;
};
