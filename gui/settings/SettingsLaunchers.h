#pragma once

#include "core/FileWriting.h"
#include "gui/widgets/CParamEditBox.h"

class CTextString;
class IGUIWindow;
class IPluginContext;

/**
 * "Preset Settings...": the modal dialog "Current Preset Settings" owned by
 * the editor window, over copies of the instance's mappings, its
 * use-global-mappings flags and the editor's skin choice. On "Ok" the
 * copies are applied to the instance and `skinPath` and `useGlobalSkin`
 * hold the skin the editor is to show; true then. "Cancel", the close box,
 * an instance without mappings, or an editor window destroyed while the
 * dialog is up (the host closed the editor) change nothing and give false.
 *
 * The host may also delete the editor, or the whole instance, from the
 * dialog's modal loop. An instance deletes its editor before its parts, and
 * the dialog lets go of both when the editor window is destroyed or
 * deleted: the launcher then returns false without touching `editor`,
 * `context`, `skinPath` or `useGlobalSkin` again, so a caller that gets
 * false must not touch itself either before it knows it is still alive
 * (CLiveness).
 */
bool ShowPresetSettings(IGUIWindow& editor, IPluginContext& context, CTextString& skinPath,
                        bool& useGlobalSkin, EEditFocusOrder editFocus = EEditFocusOrder::EntryFirst);

/**
 * "Global Settings...": the same dialog titled "Global Settings" over the
 * global default mappings and the global skin; "Ok" stores them and writes
 * global.pref. True when "Ok" applied them; `globalSkin` then holds the new
 * global skin path and `saved` (when given) how the write went, which the
 * caller tells the user (IGlobalSettings::Save). An editor or instance
 * deleted under the dialog: false, touching nothing, as above.
 */
bool ShowGlobalSettings(IGUIWindow& editor, IPluginContext& context, CTextString& globalSkin,
                        EEditFocusOrder editFocus = EEditFocusOrder::EntryFirst,
                        SFileWriteResult* saved = nullptr);
