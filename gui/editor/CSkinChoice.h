#pragma once

#include "core/CTextString.h"
#include "core/FileWriting.h"
#include "gui/widgets/CParamEditBox.h"

class CLiveness;
class IGUIWindow;
class IPluginContext;
struct SSkinLanguage;

/** What the skin choice asks of the editor whose skin it chooses. GUI thread. */
class ISkinChoiceHost
{
public:
    /** The editor's open of the chosen skin: the fall-back chain, with the record's values following. */
    virtual bool Open(IGUIWindow* parent, bool visible) = 0;
    /** The user changed the skin: one step of the undo history (the record follows). */
    virtual void TakeUndoSnapshot() = 0;
    /** The choice changed without a step of its own: the record follows. */
    virtual void RefreshRecordSnapshot() = 0;

protected:
    ~ISkinChoiceHost() = default;
};

/**
 * Which skin an editor shows: the instance's own (its preset's) or the
 * global one, and the factory skin when neither builds. It keeps the
 * instance's skin path and whether the instance uses the global skin, reads
 * the global and factory paths from the context's global preferences and
 * stores the global path there (telling a save that failed). It runs the
 * fall-back chain of an open, with a message at each fall-back, the skin
 * chooser, the skin commands of the context menu and what the settings
 * dialogs decide about the skin.
 *
 * Each skin is tried by creating the editor window in its parent (the
 * window's creation builds it). Modal loops (boxes, the chooser, the
 * dialogs) may end with the editor deleted underneath them: after each, the
 * editor's liveness token is checked and nothing is touched once it ended.
 * GUI thread, except where said otherwise.
 */
class CSkinChoice
{
public:
    /**
     * For the editor `window`, whose `host` opens skins and records the steps and whose `life` tells
     * whether it still exists; all outlive it. The settings dialogs' edit boxes take the focus as the
     * widget rules of the editor's skin `language` say (null: the current language).
     */
    CSkinChoice(IGUIWindow& window, ISkinChoiceHost& host, IPluginContext& context, const CLiveness& life,
                const SSkinLanguage& (*language)() = nullptr);
    CSkinChoice(const CSkinChoice&) = delete;
    CSkinChoice& operator=(const CSkinChoice&) = delete;

    /** The skin path: the instance's own skin, or the global one while it is used. */
    const CTextString& GetPath() const { return m_path; }
    bool UsesGlobal() const { return m_useGlobal; }
    /** The skin an open would try first: the global one when the instance has none of its own. */
    CTextString GetOpeningPath() const;
    /** A record's skin becomes the instance's; true when it differs from the one chosen so far. */
    bool Take(bool useGlobal, const CTextString& path);
    /** The path follows the global skin of a context just bound. */
    void FollowGlobal();

    /** The global skin path of the context's global preferences; unchanged without them. Any thread. */
    void GetGlobalSkinPath(CTextString& path) const;
    /** The factory skin path, likewise. */
    void GetFactorySkinPath(CTextString& path) const;

    /**
     * The fall-back chain of an open in `parent`: the chosen skin (the global one when the instance has
     * none of its own), the chooser, the global skin, the factory skin, each fall-back told in a message
     * box owned by `parent`. A skin that opens as the global one is stored as the global skin. False when
     * not even the factory skin could be built, or the editor was deleted meanwhile.
     */
    bool OpenWithFallback(IGUIWindow* parent, bool visible);

    // The context menu's skin commands.
    /** "Set Preset Skin...": the chooser; what it opens becomes the preset's own skin. */
    void ChoosePresetSkin();
    /** "Use Global Skin": the global skin from now on, opened when it is another one. */
    void UseGlobalSkin();
    /** "Preset Settings...": the dialog; its skin and flag become the instance's, a changed skin opens. */
    void ShowPresetSettings();
    /** "Global Settings...": the dialog; an editor on the global skin opens the new global skin. */
    void ShowGlobalSettings();

private:
    /**
     * Stores and saves the global skin path; nothing without global
     * preferences. A save that failed is told in a message box with its
     * reason, as is an unreadable preferences file kept aside; false when the
     * editor was deleted while a box was up.
     */
    bool SetGlobalSkinPath(const char* path);
    /**
     * After a save of the global preferences: a message box with why it failed, or once with where an
     * unreadable file was kept; false when the editor was deleted while it was up.
     */
    bool TellGlobalPreferencesSave(const SFileWriteResult& outcome);
    /** The chooser's loop, titled for the global skin while it is used; true when a chosen skin was built. */
    bool Choose(IGUIWindow* parent);
    /** The chooser's loop under the file dialog's `title`. */
    bool Choose(IGUIWindow* parent, const char* title);
    /** One attempt with this skin, without fall-back or message. */
    bool OpenFile(const char* path, IGUIWindow* parent, bool visible);
    /** Who hears first of a focus gain in the settings dialogs' edit boxes. */
    EEditFocusOrder GetSettingsFocus() const;
    /** A message box owned by `owner`; false when the editor was deleted meanwhile. */
    bool Tell(IGUIWindow* owner, const char* text, const char* caption, unsigned int icon);
    /** The owner of a box about the preferences: the editor window when it exists, else its parent. */
    IGUIWindow* MessageOwner();

    IGUIWindow& m_window;
    ISkinChoiceHost& m_host;
    IPluginContext& m_context;
    const CLiveness& m_life;
    const SSkinLanguage& (*const m_language)();
    CTextString m_path;
    bool m_useGlobal = true;
};
