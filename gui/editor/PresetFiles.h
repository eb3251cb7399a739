#pragma once

#include "core/FileWriting.h"

class IGUIWindow;
class IPluginContext;
class ISerializable;

/** How a preset command ended. */
enum class EPresetFileResult
{
    /** The context has no preset source (effect state): nothing was shown. */
    NoPresetSource,
    /** The user cancelled the file dialog, or the owner window went while it was up. */
    Cancelled,
    Done,
    /** The error message box was shown. */
    Failed,
};

/**
 * Reads a preset file (an XML archive document whose root is "Preset",
 * holding the effect state) into `state`. A file that cannot be loaded, or
 * holds another document, leaves the state untouched; a state that refuses what it read is put back
 * as it was before the read, so a half-read file never stays half-applied.
 */
bool ReadPresetFile(const char* path, ISerializable& state);

/**
 * Writes `state` as a preset file. Nothing is written when the state cannot
 * write itself whole, or when something other than a regular file is at the
 * path (an existing file then stays as it was); `outcome`, when given, tells
 * which.
 */
bool WritePresetFile(const char* path, const ISerializable& state, SFileWriteResult* outcome = nullptr);

/**
 * "Load Preset...": the open dialog "Load Preset" for "*.preset" files owned
 * by `owner`, then ReadPresetFile into the context's effect state. After
 * the attempt, successful or not, the context's undo history (when there is
 * one) records a snapshot; then a failure shows "Could not load preset
 * file. Invalid preset file." in an error message box, after which nothing
 * is touched, so closing the editor or the effect meanwhile is safe.
 * GUI thread; may replace the skin (the state holds the editor's record), so
 * call it where no widget of the skin is running a handler.
 */
EPresetFileResult LoadPreset(IGUIWindow& owner, IPluginContext& context);

/**
 * "Save Preset...": the save dialog "Save Preset As" for "*.preset" files
 * (default extension "preset"), which asks before it replaces an existing
 * file, then WritePresetFile of the context's effect state. A failure shows
 * "Could not save preset file." in an error message box (naming the path when
 * it is not a regular file). The effect state is
 * never changed. GUI thread.
 */
EPresetFileResult SavePreset(IGUIWindow& owner, IPluginContext& context);
