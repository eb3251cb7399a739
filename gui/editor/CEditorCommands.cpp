/*
 * Collects menu entries and turns them into a context menu when asked, and opens the product's
 * pages. Add stores entries with their place; PostMenu queues ShowMenu, which builds a fresh menu
 * from the stored entries, so texts, check marks and grey states are those of that moment. The
 * page methods hand the result of the shell call to TellWhenNotOpened, which shows a message only
 * when no application was started.
 */
#include "gui/editor/CEditorCommands.h"

#include "core/IInvoker.h"
#include "gui/editor/CEditorMenu.h"
#include "gui/editor/ShellPages.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"

#include <string>
#include <utility>

CEditorCommands::CEditorCommands(IGUIWindow& window, const IPluginContext& context, IInvoker* invoker)
    : m_window(window), m_context(context), m_invoker(invoker)
{
}

CEditorCommands::~CEditorCommands()
{
    // A menu still queued would otherwise run ShowMenu on a destroyed object.
    m_invoker->Revoke(&m_menuCommand);
}

void CEditorCommands::Add(EMenuPlace place, SMenuEntry entry)
{
    m_entries.push_back(SPlacedEntry{place, std::move(entry)});
}

void CEditorCommands::PostMenu()
{
    m_invoker->Post(&m_menuCommand, false);
}

void CEditorCommands::ShowMenu()
{
    if (!m_window.IsCreated())
    {
        return;
    }
    CEditorMenu menu;
    for (const EMenuPlace place :
         {EMenuPlace::Skin, EMenuPlace::Edit, EMenuPlace::Settings, EMenuPlace::Pages, EMenuPlace::End})
    {
        // One pass over all entries per place gives the menu's order; within a place the order of
        // adding remains.
        for (const SPlacedEntry& placed : m_entries)
        {
            const SMenuEntry& entry = placed.entry;
            if (placed.place != place || (entry.shown && !entry.shown()))
            {
                continue;
            }
            if (!entry.run)
            {
                menu.AddSeparator();
                continue;
            }
            // The menu takes its own copy of `run`, so the command survives even if running it
            // destroys this object and its entries. The position counts separators but not skipped
            // entries.
            const int32_t position = menu.Add(entry.text(), entry.run);
            if (entry.checked)
            {
                menu.Check(position, entry.checked());
            }
            if (entry.enabled)
            {
                menu.Enable(position, entry.enabled());
            }
        }
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The chosen command runs inside Show; the editor may be gone when it returns, so nothing of it is
    // touched afterwards.
    menu.GetMenu().Show(&m_window, cursor.x, cursor.y);
}

void CEditorCommands::OpenManual()
{
    TellWhenNotOpened(::OpenManual(m_context), "file");
}

void CEditorCommands::OpenWebsite()
{
    TellWhenNotOpened(::OpenWebsite(m_context), "address");
}

void CEditorCommands::OpenSkinsPage()
{
    TellWhenNotOpened(::OpenSkinsPage(m_context), "address");
}

void CEditorCommands::TellWhenNotOpened(const SShellOpen& opened, const char* kind)
{
    if (opened.outcome != EShellOpen::NotStarted)
    {
        return;
    }
    // `kind` completes the sentence, as in "Open this address by hand:", and the target follows on
    // its own line.
    const std::string text = std::string("No application could be started to open it: the desktop's opener, "
                                         "xdg-open (of the xdg-utils package), may not be installed.\n\n"
                                         "Open this ") +
                             kind + " by hand:\n" + opened.target;
    // The command's last step: nothing is touched once the box is closed, the editor may be gone by then.
    IGUIWindow* owner = m_window.IsCreated() ? &m_window : m_window.GetParent();
    ::MessageBoxA(owner != nullptr ? owner->GetHandle() : nullptr, text.c_str(), "Could not open",
                  MB_OK | MB_ICONEXCLAMATION);
}
