/*
 * Loads model files by pairing a parser with a builder that both live for one call. For a product
 * model the registry is filled before parsing, first with the plug-in's mirrors and then with the
 * shared model's exposed objects, so their identifiers are already present when the file is read.
 */
#include "lang/model/ModelFiles.h"

#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "core/IDynamicObject.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/DSPParameterBinding.h"
#include "params/IEditorModel.h"

#include <memory>

namespace
{
void ImportExposedObjects(CObjectRegistry& registry, IEditorModel& shared)
{
    std::unique_ptr<TIterator<const char*>> ids(shared.GetSecondRegistry().CreateIdIterator());
    for (ids->First(); !ids->IsAtEnd(); ids->Next())
    {
        CTextString id;
        MakeExposedObjectId(shared.GetName(), ids->Current(), id);
        // Registered as not owned: the entry still belongs to the shared model, which must outlive
        // its use through this registry.
        registry.Register(id.GetText(), shared.GetSecondRegistry().Find(ids->Current()), false);
    }
}
} // namespace

void MakeExposedObjectId(const char* modelName, const char* objectId, CTextString& id)
{
    // Cleared first because a model without a name assigns nothing before the append. "main" and
    // "gain" give "main.gain"; an empty name gives "gain".
    id.Assign("");
    if (modelName != nullptr && modelName[0] != '\0')
    {
        id.Assign(modelName);
        id.Append(".");
    }
    id.Append(objectId);
}

bool LoadModelFile(IMessageLog* log, const char* path, IEditorModel* model, IPluginContext* context,
                   IListener* changeListener, IListener* stateChangeListener, IEditorModel* sharedModel)
{
    // The builder goes before the parser that calls into it.
    CXMLLanguageParser parser(log);
    CModelBuilder builder(log, &parser, model);
    // The model is dereferenced here without a test, so it must not be null.
    RegisterDSPParameters(context, builder.GetRegistry(), *model, changeListener, stateChangeListener);
    if (sharedModel != nullptr)
    {
        ImportExposedObjects(builder.GetRegistry(), *sharedModel);
    }
    return builder.ParseModelFile(path);
}

bool LoadSharedModelFile(IMessageLog* log, const char* path, IEditorModel* model)
{
    CXMLLanguageParser parser(log);
    CModelBuilder builder(log, &parser, model);
    return builder.ParseModelFile(path);
}
