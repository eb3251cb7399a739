#pragma once
#include "core/CLiveness.h"
#include "plugin/vst/AEffEditor.h"

#include <memory>

class AudioEffectX;
class IListener;
class IPluginGUI;

/**
 * The effect's editor: passes the host's editor calls to the GUI object,
 * which it owns. Host GUI thread.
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

    bool IsOpen() const { return m_isOpen; }

private:
    void OnSizeChanged();

    /** Expires with the adapter: the editor's open may show message boxes, during which the host may close
     * the effect. */
    CLiveness m_alive;
    IPluginGUI* m_gui;
    AudioEffectX* m_effect;
    bool m_isOpen = false;
    ERect m_rect{0, 0, 0, 0};
    IListener* m_sizeListener = nullptr;
    /** The size the host was last given (getRect or sizeWindow); -1 before the first. */
    int32_t m_reportedWidth = -1;
    int32_t m_reportedHeight = -1;
    int m_idleCount = 0;
    bool m_redrawDone = false;
};
