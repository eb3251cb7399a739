/*
 * Moves the effect state between the plug-in and preset files, with an in-memory XML document
 * between them in both directions. `LoadPreset` and `SavePreset` take the state from the context,
 * ask for a path and hand both to `ReadPresetFile` or `WritePresetFile`, then report a failure in
 * a message box. A load touches the state only once the document has proved to be a preset, and
 * reads the old values back after a refusal.
 */
#include "gui/editor/PresetFiles.h"

#include "core/CXMLArchive.h"
#include "core/ISerializable.h"
#include "gui/window/CGUIOpenFileDialog.h"
#include "gui/window/CGUISaveFileDialog.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUserModal.h"
#include "plugin/IPluginContext.h"
#include "plugin/IUndoHistory.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr const char* kRootName = "Preset";

/** Shows the dialog for preset files; the chosen path, or null when cancelled. */
std::unique_ptr<char[]> ChoosePresetFile(CGUIFileDialog& dialog, IGUIWindow& owner, const char* title)
{
    dialog.title.Assign(title);
    dialog.useTitle = true;
    dialog.AddFilter("Presets Files (*.preset)", "*.preset");
    // Stays null when the dialog gives no path; otherwise the array passes to the returned
    // pointer, which frees it.
    char* path = nullptr;
    dialog.Show(&owner, &path);
    return std::unique_ptr<char[]>(path);
}
} // namespace

bool ReadPresetFile(const char* path, ISerializable& state)
{
    CXMLArchive document(kRootName);
    // Another document (a skin, a bank of programs) would read as a state with every key missing.
    if (!document.LoadFile(path) || std::strcmp(document.GetRootName(), kRootName) != 0)
    {
        return false;
    }
    // A failed `Read` may already have changed part of the state, so the old values are written
    // aside first.
    CXMLArchive before(kRootName);
    state.Write(before);
    if (state.Read(document))
    {
        return true;
    }
    state.Read(before);
    return false;
}

bool WritePresetFile(const char* path, const ISerializable& state, SFileWriteResult* outcome)
{
    CXMLArchive document(kRootName);
    // The state goes into memory first, so a refusal here leaves an existing file alone.
    if (!state.Write(document))
    {
        if (outcome != nullptr)
        {
            *outcome = SFileWriteResult{EFileWrite::Failed, 0};
        }
        return false;
    }
    return document.SaveFile(path, outcome);
}

EPresetFileResult LoadPreset(IGUIWindow& owner, IPluginContext& context)
{
    ISerializable* state = context.GetEffectState();
    if (state == nullptr)
    {
        return EPresetFileResult::NoPresetSource;
    }
    CGUIOpenFileDialog dialog;
    const std::unique_ptr<char[]> path = ChoosePresetFile(dialog, owner, "Load Preset");
    if (path == nullptr)
    {
        return EPresetFileResult::Cancelled;
    }
    const bool loaded = ReadPresetFile(path.get(), *state);
    // Before the message box: the host may close the editor and the effect while the box is up.
    if (IUndoHistory* undo = context.GetUndoHistory())
    {
        undo->TakeSnapshot();
    }
    if (!loaded)
    {
        // One text covers an unreadable file, a wrong root and a refused state. Nothing but the
        // result follows the box, as `owner`, `context` and `state` may be gone by then.
        MessageBoxA(owner.GetHandle(), "Could not load preset file. Invalid preset file.",
                    "Load Preset Error", MB_OK | MB_ICONERROR);
        return EPresetFileResult::Failed;
    }
    return EPresetFileResult::Done;
}

EPresetFileResult SavePreset(IGUIWindow& owner, IPluginContext& context)
{
    const ISerializable* state = context.GetEffectState();
    if (state == nullptr)
    {
        return EPresetFileResult::NoPresetSource;
    }
    CGUISaveFileDialog dialog;
    dialog.defaultExtension.Assign("preset");
    const std::unique_ptr<char[]> path = ChoosePresetFile(dialog, owner, "Save Preset As");
    if (path == nullptr)
    {
        return EPresetFileResult::Cancelled;
    }
    SFileWriteResult outcome;
    // When the state refuses to be written, `outcome` comes back as `Failed` with error 0, and the
    // box shows just the first line of text.
    if (!WritePresetFile(path.get(), *state, &outcome))
    {
        std::string text = "Could not save preset file.";
        // A state that could not write itself has no reason the system gave.
        if (outcome.outcome == EFileWrite::NotARegularFile || outcome.error != 0)
        {
            text += "\n" + DescribeFileWriteFailure(outcome, path.get());
        }
        MessageBoxA(owner.GetHandle(), text.c_str(), "Save Preset Error", MB_OK | MB_ICONERROR);
        return EPresetFileResult::Failed;
    }
    return EPresetFileResult::Done;
}
