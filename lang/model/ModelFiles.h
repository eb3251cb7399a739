#pragma once

class CTextString;
class IEditorModel;
class IListener;
class IMessageLog;
class IPluginContext;

/**
 * Parses a product model file into `model`: the instance's inputs, outputs
 * and curves are published first (their mirrors refreshed by the model's
 * timer source), and every exposed object of the shared model, when one is
 * given, under the shared model's name, "." and its identifier (the
 * identifier alone when the shared model has no name). The result is the
 * parse's; the caller judges the model by the log's level-0 lines.
 */
bool LoadModelFile(IMessageLog* log, const char* path, IEditorModel* model, IPluginContext* context,
                   IListener* changeListener, IListener* stateChangeListener, IEditorModel* sharedModel);

/** The same for the shared model file, without the instance's objects or another model's. */
bool LoadSharedModelFile(IMessageLog* log, const char* path, IEditorModel* model);

/**
 * The identifier under which a skin or another model reaches an exposed object of `modelName`'s model:
 * the model's name, "." and the object's identifier, or the identifier alone for a model without a name.
 */
void MakeExposedObjectId(const char* modelName, const char* objectId, CTextString& id);
