#pragma once

#include "lang/model/DSPParameterBinding.h"

#include <functional>
#include <string>
#include <vector>

class CGUIResources;
class CSkinParser;
class IAction;
class IEditorModel;
class IListener;
class IMessageLog;
class IPluginContext;
class ISkinWindow;
struct SSkinLanguage;

/** An editor action that widgets bind to by name; a null action is not published. */
struct SSkinAction
{
    const char* name;
    IAction* action;
};

/** How LoadSkinFile reads a skin and what it publishes; default-constructed, the current generation's way. */
struct SSkinLoadOptions
{
    /** The skin's language; null for the current generation's. */
    const SSkinLanguage* language = nullptr;
    /** What the plug-in's inputs, outputs and curves publish beside their values. */
    SDSPPublication publication;
    /**
     * Runs once the parse is over, whatever its result, while the parser's registry and builders still
     * exist (an earlier generation's editor adopts the skin's persistent objects there); none when empty.
     */
    std::function<void(CSkinParser&)> afterParse;
};

/**
 * Whether `path` may be read as a skin: skins come from outside (a chunk's
 * or a preset's record, a downloaded folder), so only a regular file whose
 * name ends in ".xml" (in any case) is one; its size and includes are the
 * parser's to check (at most 16 MiB, includes inside its folder tree).
 * When it may not, `problem` says why, naming the file.
 */
bool IsAcceptableSkinFile(const char* path, std::string& problem);

/**
 * Builds a skin file into the skin window. Before the parse, the skin's
 * registry receives what widgets may bind to: the plug-in's inputs,
 * outputs and output curves (talking to the effect directly, each input's
 * change heard by the two listeners), the actions, and every surface, curve
 * and parameter of the models under "<model name>.<id>" (the id alone for a
 * model without name), each through an adapter that the window's editor
 * model owns. An object of none of these kinds is not published.
 *
 * The models live on another thread (their invoker, IEditorModel's second
 * context, runs their work); they are read only through it. The adapters
 * post their values to the editor model's invoker (its second context),
 * which outlives them, and stay attached to their objects until the editor
 * model deletes them, which must happen before the models go. Without a
 * resource cache the process-wide one is used. False, with "Fatal error:
 * skin parsing failed" in the log, when the skin does not parse; false,
 * with the problem at level 0 and nothing read, for a path that is no
 * acceptable skin file (IsAcceptableSkinFile). GUI thread.
 */
bool LoadSkinFile(CGUIResources* cache, const std::vector<SSkinAction>& actions, const char* skinPath,
                  ISkinWindow* window, IPluginContext* context, IMessageLog* log,
                  const std::vector<IEditorModel*>& models, IListener* modelChangeListener,
                  IListener* stateChangedListener, const SSkinLoadOptions& options = SSkinLoadOptions());
