#pragma once
#include "core/CLiveness.h"
#include "plugin/vst/AEffEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class AudioEffectX;
class IListener;
class IPluginGUI;

/**
 * The effect's editor: passes the host's editor calls to the GUI object,
 * which it owns. Host GUI thread: the thread that opened the editor last
 * (before the first open, any thread). Hosts also call from threads of
 * their own: there getRect answers the size the host was last given and
 * idle returns at once, neither touching the editor, whose windows, timers
 * and display events belong to the thread that opened it.
 */
class CEditorAdapter : public AEffEditor
{
public:
    /** Takes ownership of `gui` (may be null). */
    CEditorAdapter(IPluginGUI* gui, AudioEffectX* effect);
    ~CEditorAdapter() override;

    intptr_t getRect(ERect** rect) override;
    intptr_t open(void* parent) override;
    void close() override;
    void idle() override;

private:
    void OnSizeChanged();
    /** The calling thread is the one that opened the editor (any thread before the first open). */
    bool OnEditorThread() const;

    /** Expires with the adapter: the editor's open may show message boxes, during which the host may close
     * the effect. */
    CLiveness m_alive;
    IPluginGUI* m_gui;
    AudioEffectX* m_effect;
    std::atomic<std::thread::id> m_editorThread{};
    std::atomic<bool> m_isOpen{false};
    ERect m_rect{0, 0, 0, 0};
    IListener* m_sizeListener = nullptr;
    /** The size the host was last given (getRect or sizeWindow); -1 before the first. Read on any thread. */
    std::atomic<int32_t> m_reportedWidth{-1};
    std::atomic<int32_t> m_reportedHeight{-1};
    // The editor thread's.
    int m_idleCount = 0;
    bool m_redrawDone = false;
};
