#pragma once

#include "core/CListenerList.h"
#include "core/CLiveness.h"
#include "core/TMemberCallback.h"
#include "gui/editor/CHostChildWindow.h"
#include "gui/editor/CPluginEditor.h"
#include "platform/WinTypes.h"
#include "plugin/IPluginGUI.h"

#include <cstdint>
#include <memory>
#include <new>

class IUndoHistory;

/**
 * The GUI object of one plug-in instance, as the editor adapter drives it:
 * it owns the skinned editor and the host child window that it places in
 * the host's window, keeps the host child window at the editor's size, and
 * passes the editor's record to and from the instance state. Host GUI
 * thread; no lock.
 */
class CPluginGUI : public IPluginGUI
{
public:
    /** With the current generation's editor (CStandardEditor). */
    CPluginGUI();
    /** With another generation's editor; it must not be null. */
    explicit CPluginGUI(std::unique_ptr<CPluginEditor> editor);
    CPluginGUI(const CPluginGUI&) = delete;
    CPluginGUI& operator=(const CPluginGUI&) = delete;
    ~CPluginGUI() override;

    /** A factory for SDeliverable::createGUI. */
    static IPluginGUI* Create();
    /** The same with another generation's editor; null when out of memory. */
    template <class Editor> static IPluginGUI* CreateWith()
    {
        std::unique_ptr<CPluginEditor> editor(new (std::nothrow) Editor);
        return editor != nullptr ? new (std::nothrow) CPluginGUI(std::move(editor)) : nullptr;
    }

    void SetContext(IPluginContext* context) override;
    /**
     * Creates the host child window and the editor inside the host's window
     * (which it reaches through AttachHostWindow); when both windows still
     * exist from an earlier open, they move into the new host window
     * without reloading the skin. False, with no window left, when no editor
     * window exists afterwards: a host window that is null or unknown, or not
     * even the factory skin could be built.
     */
    bool Open(void* parent) override;
    /** Destroys the windows (the editor keeps its values and unloads its skin); the objects stay. */
    void Close() override;
    void SetVisible(bool visible) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void RedrawAll() override;
    /** The editor's size; before an open, the size it would open at (CPluginEditor::GetOpeningSize). */
    SPluginGUISize* GetSize(SPluginGUISize* size) override;
    const char* GetName() const override { return ""; }
    INotifier* GetSizeNotifier() override { return m_editor->GetSettledSizeNotifier(); }
    INotifier* GetChangeNotifier() override { return m_editor->GetModelChangeNotifier(); }
    /** The platform's bounded idle pass: the editor's timers, posted commands and paints; a pass that
     * reached its bound still finishes the paints. */
    void OnIdle() override;
    bool Write(IOutputArchive& archive) const override { return m_editor->WriteState(archive); }
    bool Read(IInputArchive& archive) override { return m_editor->ReadState(archive); }

    CPluginEditor& GetEditor() { return *m_editor; }
    CHostChildWindow& GetHostChildWindow() { return m_hostChild; }

private:
    /** At most this many commands, then paints, by FinishPaints: a window that never validates its update
     * region, or commands that post themselves again, must not hold the host's thread. */
    static constexpr int kFinishPaintsLimit = 4096;

    /** FinishPaints without a deadline. */
    static constexpr uint64_t kNoPaintDeadline = UINT64_MAX;

    /**
     * Runs the queued commands and paints every window in the host's window that waits for its paint,
     * until the monotonic clock (GetTickCount64) reaches `deadline`.
     */
    void FinishPaints(uint64_t deadline);
    void OnEditorSizeChanged();
    /** Sizes the host child window to the editor and the host's window's stand-in around it. */
    void FitToEditor();
    /** Sizes the host's window's stand-in (and so what shows in the host's window) to the host child window.
     */
    void FitHostWindow();
    /**
     * Moves the host child window with the editor into another host window
     * and lets the old one go; false (nothing moved) when the window layer
     * refuses.
     */
    bool MoveIntoHostWindow(HWND host);
    /** Destroys the host child window and lets the host's window go. */
    void DestroyWindows();

    /** Expires with the object: the editor's open may run message boxes, during which the host may close it.
     */
    CLiveness m_alive;
    std::unique_ptr<CPluginEditor> m_editor;
    TMemberCallback<CPluginGUI> m_sizeCallback{this, &CPluginGUI::OnEditorSizeChanged};
    CHostChildWindow m_hostChild;
    IUndoHistory* m_undoHistory = nullptr;
    /** The window that stands for the host's window of the last open. */
    HWND m_hostWindow = nullptr;
};
