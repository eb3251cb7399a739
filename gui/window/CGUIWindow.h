#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "gui/window/CGUINativeWindowDrawable.h"
#include "gui/window/CGUIWindowTimers.h"
#include "gui/window/CWindowOpacity.h"
#include "gui/window/IGUIWindow.h"
#include "gui/window/IWindowProcedure.h"
#include "platform/WinUser.h"

#include <atomic>
#include <memory>
#include <set>

class CGUICursor;
class IListener;

/** Where a window's enabled state lives. */
enum class EEnabledStateSource : int32_t
{
    /**
     * A flag of the window's own: set before or after creation, notified at once, followed by the native
     * window on the GUI thread and kept in step with it through WM_ENABLE.
     */
    OwnFlag,
    /**
     * The native window's state, read while it exists and remembered for the time it does not; the
     * window's own enable operation changes it at once and notifies, a change made to the native window
     * directly notifies nobody.
     */
    NativeCached,
    /**
     * The native window's state only: false without a native window; enabling changes the native window
     * at once, stores nothing, notifies nobody and is ignored before creation.
     */
    NativeOnly,
};

/** The rules of the window core that differ between framework generations. */
struct SWindowCoreRules
{
    EEnabledStateSource enabledState = EEnabledStateSource::OwnFlag;
};

/**
 * The window core: state that works before the native window exists and
 * after it is gone (cached geometry, visibility, enabled state), geometry,
 * capture and focus through user32, show/hide and enable scheduled on the
 * GUI thread through the window's invoker, hot keys, and the repainting of
 * transparent windows over or under a changed area. CGUIMessageWindow adds
 * the message dispatch and is the base of every concrete window.
 */
class CGUIWindow : public virtual IGUIWindow, public IWindowProcedure
{
public:
    CGUIWindow();
    CGUIWindow(const CGUIWindow&) = delete;
    CGUIWindow& operator=(const CGUIWindow&) = delete;
    ~CGUIWindow() override;

    /**
     * The window object of a native window: the toolkit object attached to
     * it, or for a foreign window an external window made on demand (one per
     * handle). Null for a null or invalid handle. Defined beside the external
     * windows it makes (GUIWindowFactory.cpp): the core includes none of its
     * subclasses.
     */
    static IGUIWindow* FromHandle(HWND handle);

    // Own virtual operations.
    virtual void SetTopMost();
    virtual INotifier* GetDeleteNotifier() { return &m_deleteNotifier; }
    virtual IGUIWindow* GetCaptureWindow();
    virtual void OnOpacityChanged() {}
    /** The core's message hook: WM_SIZE updates the cached size, WM_ENABLE the own enabled flag. Returns 0.
     */
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const CGUICursor* GetCursor() = 0;

    // IRedrawable
    void Redraw() override;
    // IBoolValue, IBoolValueSetter: the enabled state.
    bool GetValue() const override { return IsEnabled(); }
    INotifier* GetChangeNotifier() override { return &m_enabledNotifier; }
    void SetValue(bool enabled) override { SetEnabled(enabled); }
    /** By the rules' source: the own flag, or the native window's state (GUI thread then). */
    bool IsEnabled() const;
    /**
     * Own flag: any thread; stores and notifies at once, the native window follows on the GUI thread.
     * Native sources: GUI thread; see EEnabledStateSource.
     */
    void SetEnabled(bool enabled);
    /** Set before the window is created, on the GUI thread. */
    void SetCoreRules(const SWindowCoreRules& rules) { m_rules = rules; }

    // IGUIWindowEvents
    INotifier* GetVisibilityNotifier() override { return &m_visibilityNotifier; }
    INotifier* GetDestroyNotifier() override { return &m_destroyNotifier; }
    CGUIHoverListeners& GetHoverListeners() override { return m_hoverListeners; }
    CGUIMessageListeners& GetMessageListeners() override { return m_messageListeners; }
    INotifier* GetSizeNotifier() override { return &m_sizeNotifier; }
    INotifier* GetMouseOverNotifier() override { return &m_mouseOverNotifier; }
    INotifier* GetFocusNotifier() override { return &m_focusNotifier; }

    // IGUIWindow
    void Destroy() override;
    bool IsCreated() override { return m_handle != nullptr; }
    IGUIWindow* GetParent() override;
    IGUIWindow* GetOwner() override;
    void SetMouseOver(bool) override {}
    IGUIWindowIterator* GetChildren() override;
    /** Any thread: stores and notifies at once; the native window is shown or hidden on the GUI thread. */
    void SetVisible(bool visible) override;
    bool GetVisible() override { return m_visible.load(); }
    bool IsShown() override;
    bool IsTabStop() override;
    void SetTabStop(bool tabStop) override;
    void SetText(const char* text) override;
    const char* GetText() override;
    bool IsChild() override;
    void Invalidate(const SGUIRect& rect) override;
    void InvalidateTree(const SGUIRect& rect, bool allChildren) override;
    void SetSize(const SGUISize& size) override;
    SGUISize GetClientSize() override;
    SGUISize GetSize() override;
    SGUIRect GetClientArea() override;
    void SetPosition(const SGUIPoint& position) override;
    void MoveBy(int32_t dx, int32_t dy) override;
    SGUIPoint GetScreenPosition() override;
    SGUIPoint GetPositionInParentWindow() override;
    SGUIPoint GetPosition() override;
    void BringToTop() override;
    bool IsTransparent() override;
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const { return m_mouseSensitive; }
    IGUIWindow* SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() override;
    bool IsMouseOver() override;
    void SetFocus(bool focus) override;
    bool HasFocus() override;
    const CGUINativeWindowDrawable* GetDrawable() const override { return &m_drawable; }
    CGUINativeWindowDrawable* GetDrawable() override { return &m_drawable; }
    const CWindowOpacity* GetOpacity() const override { return &m_opacity; }
    CWindowOpacity* GetOpacity() override { return &m_opacity; }
    CGUIWindowTimers& GetTimers() override { return m_timers; }
    ATOM RegisterHotKey(UINT modifiers, UINT virtualKey) override;
    void UnregisterHotKey(ATOM atom) override;
    HWND GetHandle() override { return m_handle.load(); }
    uint64_t GetContentVersion() override { return m_contentVersion; }

    // IWindowProcedure
    LRESULT CallDefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /** The system's current cursor, wrapped in an object the window keeps; null when there is none. */
    const CGUICursor* GetCurrentCursor();

protected:
    /** Written on the GUI thread; read also by SetVisible and SetEnabled on other threads. */
    std::atomic<HWND> m_handle{nullptr};
    /** The procedure replaced by subclassing; null means DefWindowProcA. */
    WNDPROC m_previousProcedure = nullptr;
    CListenerList m_deleteNotifier;
    CListenerList m_destroyNotifier;
    CListenerList m_sizeNotifier;
    CListenerList m_mouseOverNotifier;
    CListenerList m_focusNotifier;
    CGUIHoverListeners m_hoverListeners;
    CGUIMessageListeners m_messageListeners;
    SGUISize m_cachedSize;
    SGUIPoint m_cachedPosition;

    /** Whether a native window made now starts disabled (WS_DISABLED). */
    bool CreatesDisabled() const;
    /** Gives the window a content version no window has had yet. */
    void ChangeContentVersion();

private:
    void ApplyVisible(bool visible);
    void ApplyEnabled(bool enabled);

    CGUIWindowTimers m_timers;
    bool m_mouseSensitive = true;
    CWindowOpacity m_opacity;
    CGUINativeWindowDrawable m_drawable;
    std::unique_ptr<CGUICursor> m_currentCursor;
    IListener* m_opacityListener = nullptr;
    CTextString m_text;
    /** The own flag, or the native window's state last read. */
    mutable std::atomic<bool> m_enabled{true};
    SWindowCoreRules m_rules;
    uint64_t m_contentVersion = 0;
    std::atomic<bool> m_visible{true};
    std::set<ATOM> m_hotKeys;
    CListenerList m_enabledNotifier;
    CListenerList m_visibilityNotifier;
};
