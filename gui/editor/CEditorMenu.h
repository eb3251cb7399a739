#pragma once

#include "core/ICommand.h"
#include "gui/window/CGUIPopupMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/**
 * The editor's context menu for one showing: a popup menu whose items run
 * functions, with the commands kept alive as long as the menu, and the
 * position of the next item so that callers can set check marks and grey
 * states by position. GUI thread.
 */
class CEditorMenu
{
public:
    CEditorMenu() = default;
    CEditorMenu(const CEditorMenu&) = delete;
    CEditorMenu& operator=(const CEditorMenu&) = delete;

    /** Appends a text item that runs `run` when chosen; returns its position. */
    int32_t Add(const char* text, std::function<void()> run)
    {
        m_commands.push_back(std::make_unique<CFunctionCommand>(std::move(run)));
        m_menu.AddItem(m_commands.back().get(), text);
        return m_count++;
    }
    void AddSeparator()
    {
        m_menu.AddSeparator();
        ++m_count;
    }
    void Check(int32_t position, bool check) { m_menu.CheckItem(position, check); }
    void Enable(int32_t position, bool enabled) { m_menu.EnableItem(position, enabled); }
    /** How many items (separators included) the menu holds. */
    int32_t GetCount() const { return m_count; }
    CGUIPopupMenu& GetMenu() { return m_menu; }

private:
    class CFunctionCommand : public ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> run) : m_run(std::move(run)) {}
        void Run() override { m_run(); }

    private:
        std::function<void()> m_run;
    };

    // The commands outlive the menu, which may still refer to them while it is destroyed.
    std::vector<std::unique_ptr<ICommand>> m_commands;
    CGUIPopupMenu m_menu;
    int32_t m_count = 0;
};
