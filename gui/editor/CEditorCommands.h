#pragma once

#include "core/TMethodCommand.h"

#include <functional>
#include <vector>

class IGUIWindow;
class IInvoker;
class IPluginContext;
struct SShellOpen;

/** Where an entry of the editor's context menu goes; the menu shows the places in this order. */
enum class EMenuPlace
{
    /** The skin commands ("Set Preset Skin...", "Use Global Skin") and their separator. */
    Skin,
    /** What a generation edits (the current one's undo, redo and preset files). */
    Edit,
    /** The settings dialogs. */
    Settings,
    /** The product's pages and the About box. */
    Pages,
    /** What a generation adds at the end. */
    End,
};

/** One entry of the context menu; a test left empty does not apply (always shown, never grey, no check). */
struct SMenuEntry
{
    /** A separator. */
    SMenuEntry() = default;
    SMenuEntry(const char* fixedText, std::function<void()> command)
        : text([fixedText] { return fixedText; }), run(std::move(command))
    {
    }
    /** An entry whose text is asked at each showing (an action's name). */
    SMenuEntry(std::function<const char*()> textOf, std::function<void()> command)
        : text(std::move(textOf)), run(std::move(command))
    {
    }

    std::function<const char*()> text;
    /** What the entry runs, inside the menu's showing; none for a separator. */
    std::function<void()> run;
    /** Whether the entry is in the menu at this showing. */
    std::function<bool()> shown;
    /** Whether it can be chosen; it is grey otherwise. */
    std::function<bool()> enabled;
    /** Whether it carries a check mark. */
    std::function<bool()> checked;
};

/**
 * The editor's context menu, made at each showing from the entries each
 * editor class added, in their places and, within a place, in the order
 * they were added; and the product's pages that the menu and the skin's
 * actions open, told to the user when no application could open them. The
 * entries' commands may rebuild or delete the editor: nothing is touched
 * after one ran. GUI thread.
 */
class CEditorCommands
{
public:
    /** For the editor `window`, its `context` and the GUI thread's `invoker`; all outlive it. */
    CEditorCommands(IGUIWindow& window, const IPluginContext& context, IInvoker* invoker);
    CEditorCommands(const CEditorCommands&) = delete;
    CEditorCommands& operator=(const CEditorCommands&) = delete;
    /** Withdraws a showing still posted. */
    ~CEditorCommands();

    void Add(EMenuPlace place, SMenuEntry entry);
    void AddSeparator(EMenuPlace place) { Add(place, SMenuEntry()); }

    /**
     * The menu from the GUI thread's queue (a right click): its commands may rebuild or delete the window
     * whose message dispatch is still on the stack when it is asked for.
     */
    void PostMenu();
    /** Shows the menu at the mouse cursor and runs the chosen entry; nothing without a native window. */
    void ShowMenu();

    /** "User Manual". */
    void OpenManual();
    /** "Check for Updates". */
    void OpenWebsite();
    /** "Get More Skins". */
    void OpenSkinsPage();

private:
    struct SPlacedEntry
    {
        EMenuPlace place;
        SMenuEntry entry;
    };

    /**
     * When a page (a web address, or the manual's file: `kind`) could not be opened because no application
     * could be started for it, tells the user so, with the page to open by hand.
     */
    void TellWhenNotOpened(const SShellOpen& opened, const char* kind);

    IGUIWindow& m_window;
    const IPluginContext& m_context;
    IInvoker* const m_invoker;
    std::vector<SPlacedEntry> m_entries;
    TMethodCommand<CEditorCommands> m_menuCommand{this, &CEditorCommands::ShowMenu};
};
