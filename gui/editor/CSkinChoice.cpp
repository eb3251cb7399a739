/*
 * Chooses the skin file an editor window is built from and works through substitutes when a build
 * fails. The path and the global flag are the state the methods share: a path is put in place
 * first, and then the window is created, either directly or through the host's open. Global
 * preferences saved here or by the settings dialog are reported through one common method. Message
 * boxes, dialogs and window creation can end with the editor deleted, so a liveness watch on the
 * stack is taken beforehand and asked before a member is touched again.
 */
#include "gui/editor/CSkinChoice.h"

#include "core/CLiveness.h"
#include "core/IProductPaths.h"
#include "gui/editor/EditorMessages.h"
#include "gui/settings/SettingsLaunchers.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/SGenerationRules.h"
#include "gui/window/CGUIOpenFileDialog.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUserModal.h"
#include "plugin/IGlobalSettings.h"
#include "plugin/IPluginContext.h"

#include <sys/stat.h>

#include <memory>
#include <string>

namespace
{
constexpr const char* kCouldNotLoadSkin = "Could not load skin. Please choose a valid skin file.";
constexpr const char* kGlobalSkinChooser = "Choose global skin";
constexpr const char* kPresetSkinChooser = "Choose skin for current preset";

// Null and empty paths count as missing, so stat is not called for them.
bool FileExists(const char* path)
{
    struct stat status
    {
    };
    return path != nullptr && path[0] != '\0' && ::stat(path, &status) == 0;
}
} // namespace

CSkinChoice::CSkinChoice(IGUIWindow& window, ISkinChoiceHost& host, IPluginContext& context,
                         const CLiveness& life, const SSkinLanguage& (*language)())
    : m_window(window), m_host(host), m_context(context), m_life(life), m_language(language)
{
}

CTextString CSkinChoice::GetOpeningPath() const
{
    // Works on a copy, so asking for the opening path leaves the instance's own path as it was.
    // Without global preferences the copy is returned unchanged.
    CTextString path(m_path);
    if (path.GetLength() == 0 || m_useGlobal)
    {
        GetGlobalSkinPath(path);
    }
    return path;
}

bool CSkinChoice::Take(bool useGlobal, const CTextString& path)
{
    // Compared before the two assignments below, which would otherwise make the answer false every
    // time.
    const bool changed = useGlobal != m_useGlobal || !path.Equals(m_path);
    m_useGlobal = useGlobal;
    m_path.Assign(path);
    return changed;
}

void CSkinChoice::FollowGlobal()
{
    GetGlobalSkinPath(m_path);
}

void CSkinChoice::GetGlobalSkinPath(CTextString& path) const
{
    if (IGlobalSettings* global = m_context.GetGlobalSettings())
    {
        global->GetSkinFile(path);
    }
}

void CSkinChoice::GetFactorySkinPath(CTextString& path) const
{
    if (IGlobalSettings* global = m_context.GetGlobalSettings())
    {
        global->GetDefaultSkinFile(path);
    }
}

bool CSkinChoice::SetGlobalSkinPath(const char* path)
{
    IGlobalSettings* global = m_context.GetGlobalSettings();
    if (global == nullptr)
    {
        // With no preferences there is nothing to store and no box was shown, so the editor still
        // exists and the caller may go on.
        return true;
    }
    global->SetSkinFile(path != nullptr ? path : "");
    SFileWriteResult outcome;
    global->Save(&outcome);
    return TellGlobalPreferencesSave(outcome);
}

// The result says whether the editor survived the box, not whether the save worked: a failed write
// still gives true once its box is closed with the editor alive. The failure is handled first, and
// the notice about a kept file is left untaken in that case.
bool CSkinChoice::TellGlobalPreferencesSave(const SFileWriteResult& outcome)
{
    IGlobalSettings* global = m_context.GetGlobalSettings();
    const IProductPaths* paths = m_context.GetProductPaths();
    const std::string file = paths != nullptr ? paths->GetGlobalPrefsPath() : "";
    IGUIWindow* owner = MessageOwner();
    if (outcome.outcome != EFileWrite::Written)
    {
        const std::string text =
            "Could not save the global preferences: " + DescribeFileWriteFailure(outcome, file.c_str());
        return Tell(owner, text.c_str(), "Error", MB_ICONERROR);
    }
    CTextString kept;
    if (global != nullptr && global->TakeKeptUnreadableFile(kept))
    {
        const std::string text = "The global preferences in '" + file +
                                 "' could not be read, so the factory settings were used. The unreadable "
                                 "file was kept as '" +
                                 kept.GetText() + "'.";
        return Tell(owner, text.c_str(), "Warning", MB_ICONWARNING);
    }
    return true;
}

bool CSkinChoice::OpenWithFallback(IGUIWindow* parent, bool visible)
{
    const CLivenessWatch alive = m_life.Watch();
    // An empty path counts as a choice of the global skin, so the flag is set as well. The global
    // path is read afresh here, since the preferences may have changed since the last open.
    if (m_path.GetLength() == 0 || m_useGlobal)
    {
        GetGlobalSkinPath(m_path);
        m_useGlobal = true;
    }
    m_window.SetVisible(visible);
    bool created = m_window.Create(parent);
    // The watch is on the stack and can be asked even if creating the window ended with this
    // object gone; the members cannot.
    if (!alive.IsAlive())
    {
        return false;
    }
    if (!created)
    {
        // A false Tell means that the editor is gone, so the order of the conditions matters. The
        // parent is asked separately because it may have closed while the editor lives on.
        if (!Tell(parent, kCouldNotLoadSkin, "Error", MB_ICONERROR) || !parent->IsCreated())
        {
            return false;
        }
        created = Choose(parent);
        if (!alive.IsAlive() || !parent->IsCreated())
        {
            return false;
        }
    }
    // Runs only for an instance with its own skin. Example: the preset's a.xml fails and the
    // chooser is cancelled, so the flag turns true and the global skin is tried. If the flag was
    // already true, the global skin was the first attempt, and the chain goes straight on to the
    // factory skin.
    if (!created && !m_useGlobal)
    {
        m_useGlobal = true;
        if (!Tell(parent, "Loading global skin.", "Information", MB_ICONINFORMATION) || !parent->IsCreated())
        {
            return false;
        }
        GetGlobalSkinPath(m_path);
        created = m_window.Create(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (!created && !Tell(parent, "Could not load global skin. Loading factory default skin instead.",
                              "Error", MB_ICONERROR))
        {
            return false;
        }
        if (!parent->IsCreated())
        {
            return false;
        }
    }
    if (!created)
    {
        CTextString global;
        GetGlobalSkinPath(global);
        GetFactorySkinPath(m_path);
        // The flag is true only if the stored global path differs from the factory path; the step
        // at the end then stores the factory path as the global one.
        m_useGlobal = !global.Equals(m_path);
        created = m_window.Create(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (!created)
        {
            Tell(parent, "Could not load factory default skin. Please reinstall the software.", "Error",
                 MB_ICONERROR);
            return false;
        }
    }
    // Reached only with a built skin, so a path that failed to build is not stored here. A file
    // picked in the chooser while the flag was true becomes the global skin this way.
    if (m_useGlobal && !SetGlobalSkinPath(m_path.GetText()))
    {
        return false;
    }
    return true;
}

bool CSkinChoice::Choose(IGUIWindow* parent)
{
    return Choose(parent, m_useGlobal ? kGlobalSkinChooser : kPresetSkinChooser);
}

bool CSkinChoice::Choose(IGUIWindow* parent, const char* title)
{
    // Each round shows the file dialog and tries the chosen file; a failed build is told and the
    // dialog comes back. The loop ends with a built skin, a cancelled dialog, a closed parent or a
    // deleted editor. The last file tried stays in the path even after a cancel, which callers
    // have to allow for.
    const CLivenessWatch alive = m_life.Watch();
    while (parent != nullptr && parent->IsCreated())
    {
        CGUIOpenFileDialog dialog;
        dialog.useTitle = true;
        dialog.title.Assign(title);
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (FileExists(m_path.GetText()))
        {
            dialog.SetInitialFile(m_path.GetText());
        }
        char* chosen = nullptr;
        // Owned by the editor window when it exists, else by the window it is to live in.
        const bool accepted = dialog.Show(m_window.IsCreated() ? &m_window : parent, &chosen);
        // Takes ownership at once, so the dialog's buffer is freed on every way out of this round.
        std::unique_ptr<char[]> path(chosen);
        if (!alive.IsAlive() || !accepted || !parent->IsCreated())
        {
            return false;
        }
        m_path.Assign(path.get());
        m_window.SetVisible(true);
        const bool created = m_window.Create(parent);
        if (!alive.IsAlive())
        {
            return false;
        }
        if (created)
        {
            return true;
        }
        if (!Tell(parent, kCouldNotLoadSkin, "Error", MB_ICONERROR))
        {
            return false;
        }
    }
    return false;
}

bool CSkinChoice::OpenFile(const char* path, IGUIWindow* parent, bool visible)
{
    m_path.Assign(path);
    m_window.SetVisible(visible);
    return m_window.Create(parent);
}

void CSkinChoice::ChoosePresetSkin()
{
    IGUIWindow* parent = m_window.GetParent();
    if (parent == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = m_life.Watch();
    // Kept because the chooser overwrites the path with each file it tries, even one that fails to
    // build.
    const CTextString previousPath(m_path);
    const SGUIPoint position = m_window.GetPosition();
    const bool previousUseGlobal = m_useGlobal;
    // What is chosen here becomes the preset's own skin, whichever skin the preset showed so far.
    const bool chosen = Choose(parent, kPresetSkinChooser);
    if (!alive.IsAlive())
    {
        return;
    }
    if (chosen)
    {
        m_useGlobal = false;
    }
    else
    {
        // An unchanged path after a cancel means there is no earlier skin to bring back. Example:
        // with a.xml showing, the user picks b.xml, which fails, and then cancels; the path is now
        // b.xml, so a.xml is opened again below.
        if (m_path.Equals(previousPath))
        {
            return;
        }
        const bool reopened = OpenFile(previousPath.GetText(), parent, true);
        if (!alive.IsAlive())
        {
            return;
        }
        m_useGlobal = previousUseGlobal;
        if (!reopened)
        {
            return;
        }
    }
    m_window.SetPosition(position);
    m_host.TakeUndoSnapshot();
}

void CSkinChoice::UseGlobalSkin()
{
    if (m_useGlobal)
    {
        return;
    }
    m_useGlobal = true;
    IGUIWindow* parent = m_window.GetParent();
    if (parent == nullptr)
    {
        // Without a parent there is nowhere to build the skin, so only the changed flag goes into
        // the record, with no undo step.
        m_host.RefreshRecordSnapshot();
        return;
    }
    const CTextString previousPath(m_path);
    GetGlobalSkinPath(m_path);
    // The global skin is the same file the preset used, so the window is not built again.
    if (m_path.Equals(previousPath))
    {
        m_host.RefreshRecordSnapshot();
    }
    else
    {
        const CLivenessWatch alive = m_life.Watch();
        m_host.Open(parent, true);
        if (!alive.IsAlive())
        {
            return;
        }
        m_host.TakeUndoSnapshot();
    }
}

void CSkinChoice::ShowPresetSettings()
{
    if (m_context.GetMIDIMappings() == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = m_life.Watch();
    // The dialog edits these copies, so a cancel leaves the instance's path and flag untouched.
    CTextString path(m_path);
    bool useGlobal = m_useGlobal;
    const bool accepted = ::ShowPresetSettings(m_window, m_context, path, useGlobal, GetSettingsFocus());
    if (!alive.IsAlive() || !accepted)
    {
        return;
    }
    // Set before the open below, because the fall-back chain reads the flag to decide whether to
    // try this path or the global one.
    m_useGlobal = useGlobal;
    if (!path.Equals(m_path) && m_window.IsCreated())
    {
        m_path.Assign(path);
        m_host.Open(m_window.GetParent(), true);
        if (!alive.IsAlive())
        {
            return;
        }
    }
    m_host.TakeUndoSnapshot();
}

void CSkinChoice::ShowGlobalSettings()
{
    if (m_context.GetGlobalSettings() == nullptr)
    {
        return;
    }
    const CLivenessWatch alive = m_life.Watch();
    CTextString globalSkin;
    SFileWriteResult saved;
    const bool accepted = ::ShowGlobalSettings(m_window, m_context, globalSkin, GetSettingsFocus(), &saved);
    // The liveness check comes first because the two later conditions matter only while the editor
    // exists. The save is reported before a changed skin opens, and the editor may be deleted
    // during that box too.
    if (!alive.IsAlive() || !accepted || !TellGlobalPreferencesSave(saved))
    {
        return;
    }
    // An instance with its own skin is not affected by a new global path, and an unchanged path
    // needs no rebuild.
    if (m_useGlobal && !globalSkin.Equals(m_path) && m_window.IsCreated())
    {
        m_path.Assign(globalSkin);
        m_host.Open(m_window.GetParent(), true);
        if (!alive.IsAlive())
        {
            return;
        }
        m_host.TakeUndoSnapshot();
    }
}

bool CSkinChoice::Tell(IGUIWindow* owner, const char* text, const char* caption, unsigned int icon)
{
    return ShowEditorMessage(m_life, owner, text, caption, icon);
}

EEditFocusOrder CSkinChoice::GetSettingsFocus() const
{
    // Asked when a dialog opens: a skin of the language was built by then, so its tables stand already.
    const SSkinLanguage language = m_language != nullptr ? m_language() : CSkinParser::GetCurrentLanguage();
    return language.rules->editFocus;
}

IGUIWindow* CSkinChoice::MessageOwner()
{
    // Falls back to the parent because the editor window may not exist yet or any more, for
    // instance after a failed creation.
    return m_window.IsCreated() ? &m_window : m_window.GetParent();
}
