#pragma once

#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/IGUIBitmap.h"
#include "gui/draw/IGUIDrawable.h"
#include "gui/window/CGUICursor.h"
#include "gui/window/CGUIThreadInvoker.h"
#include "gui/window/CGUIWindow.h"
#include "gui/window/GUIWindowHelpers.h"
#include "gui/window/IGUIKeyboardHandler.h"
#include "gui/window/IGUIMouseHandler.h"
#include "gui/window/IGUIWindowHandler.h"

#include <memory>
#include <vector>

/** How a window shows its cursor while the mouse is over it or it holds the capture. */
enum class ECursorUpdate : int32_t
{
    /** SetCursor with the window's cursor at every update (none: null). */
    EveryUpdate,
    /**
     * SetCursor only when the window's cursor is not the one shown already; a window without a cursor
     * hides the pointer (SetCursor with null) as before.
     */
    WhenChanged,
};

/**
 * A working window: creates its native window (child, frame, dialog or a
 * subclassed system control), binds itself to it through the window
 * property "_CGUIWindow::Ptr_" (holding the object's IGUIWindow) and
 * subclassing, and dispatches every message to its window, mouse and
 * keyboard handler objects. Tracks the mouse, routes unwanted keys to the
 * parent, reflects WM_COMMAND and WM_NOTIFY to the sending control, paints
 * the window tree through the drawables (its background drawable, which is
 * what a widget implements, and each window's native drawable) into a
 * drawing context, optionally via an offscreen buffer, with the parent and
 * the siblings below painted under a transparent child, and owns its cursor
 * and GUI-thread invoker.
 */
class CGUIMessageWindow : public CGUIWindow
{
public:
    /** Sent to the control named by WM_NOTIFY's hwndFrom, with the same parameters. */
    static constexpr UINT kReflectedNotify = 0xBC4E;
    /** Sent to the control named by WM_COMMAND's lParam, with the same parameters. */
    static constexpr UINT kReflectedCommand = 0xBD11;
    static constexpr const char* kPropertyName = kGUIWindowPropertyName;

    CGUIMessageWindow();
    ~CGUIMessageWindow() override;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    const CGUICursor* GetCursor() override { return m_cursor.get(); }
    /**
     * What the window paints itself with and hit-tests against; none in this
     * class. A window without one is painted by its class and hit everywhere.
     */
    virtual IGUIDrawableElement* GetBackgroundDrawable() { return nullptr; }
    virtual IGUIWindowHandler* GetWindowHandler() { return &m_windowHandler; }
    virtual IGUIMouseHandler* GetMouseHandler() { return &m_mouseHandler; }
    virtual IGUIKeyboardHandler* GetKeyboardHandler() { return &m_keyboardHandler; }

    void SetOffscreenBuffer(int type) override;
    void InvalidateTree(const SGUIRect& rect, bool allChildren) override;
    void SetSize(const SGUISize& size) override;
    bool IsTransparent() override;
    bool IsMouseOver() override { return m_mouseOver; }
    void SetAutoFocus(bool autoFocus) override { m_autoFocus = autoFocus; }
    /**
     * Whether a button press inside a mouse-sensitive window takes the
     * keyboard focus (on at first). Windows that show and edit nothing turn
     * it off, so that a click on them leaves the focus with the control that
     * has it; they still see the mouse (hover, tooltips).
     */
    void SetFocusOnClick(bool focusOnClick) { m_focusOnClick = focusOnClick; }
    bool TakesFocusOnClick() const { return m_focusOnClick; }
    void SetCursor(const CGUICursor* cursor) override;
    void SetCursorUpdate(ECursorUpdate rule) { m_cursorUpdate = rule; }
    ECursorUpdate GetCursorUpdate() const { return m_cursorUpdate; }
    /** The integer pen rule of the contexts the window paints in (its offscreen buffer's included). */
    void SetIntegerPens(EIntegerPens rule) { m_integerPens = rule; }
    EIntegerPens GetIntegerPens() const { return m_integerPens; }
    IInvoker* GetInvoker() override;

    bool CreateChildWindow(HWND parent, bool clipChildren, bool doubleClicks);
    /** A top-level window with a caption and frame; `owner` may be null. */
    bool CreateFrameWindow(IGUIWindow* owner, DWORD style, DWORD exStyle);
    bool CreateDialogWindow(IGUIWindow* owner, DWORD style);
    /** A system control ("Edit", "Button"...) subclassed by this object. */
    bool CreateControlWindow(DWORD style, DWORD exStyle, const char* className, const char* text, int width,
                             int height, IGUIWindow* parent);

    /** Subclasses the native window and stores the property; the object now receives its messages. */
    void Attach(HWND handle);
    /** Restores the previous procedure, removes the property and forgets the handle. */
    void Detach();

    static void SetHandleObject(HWND handle, CGUIWindow* object);
    static IGUIWindow* GetHandleObject(HWND handle);

    /**
     * Runs messages until this window's native window is gone, with the
     * owner window disabled meanwhile when `disableOwner` (its enabled state
     * and the focus are given back afterwards). False when waiting for
     * messages failed (the headless backend's stall detection), which ends
     * the loop instead of hanging.
     */
    bool RunModalLoop(bool disableOwner);

    /** The class names for this library: the module handle in decimal, then the class's suffix. */
    static CTextString GetClassName(const char* suffix);

    bool IsBufferDirty() const { return m_bufferDirty; }
    bool HasOffscreenBuffer() const { return m_buffer != nullptr; }

    /**
     * Draws what lies beneath this transparent child in `rect` (window coordinates) from the picture
     * the window keeps of it. The picture is painted at the second paint in a row that finds the same
     * windows beneath (the window's place, the parent and every window painted under it, each with its
     * content version, place, opacity and z-order) and dropped when any of it changes. False when it
     * keeps none for this paint, or none for `rect` (the rect leaves the client area, no memory): the
     * caller paints what lies beneath directly.
     */
    bool DrawKeptBeneath(IGUIDrawContext& context, const SGUIRect& rect);
    /** How many times the picture of what lies beneath was painted. */
    int GetBeneathPaintCount() const { return m_beneathPaints; }

    /** One window painted under a transparent one, as it was when the picture was painted. */
    struct SBeneathEntry
    {
        const IGUIWindow* window = nullptr;
        /** 0 for an entry that gives only a transparent window's place (its content is not beneath). */
        uint64_t version = 0;
        SGUIRect place;
        float opacity = 1.0f;

        bool operator==(const SBeneathEntry& other) const
        {
            return window == other.window && version == other.version && place == other.place &&
                   opacity == other.opacity;
        }
    };

protected:
    /** Whether the client point hits the window (see the background). */
    bool HitsWindow(const SGUIPoint& point);
    void UpdateCursor();

private:
    static LRESULT CALLBACK InitialProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterToolkitClass(const char* suffix, UINT style, HBRUSH background);

    /** Hands a message to its handler below (CGUIMessageWindowDispatch.cpp). */
    void Dispatch(CGUIMessage& record);
    void OnCreateMessage(CGUIMessage& record);
    void OnDestroyMessage(CGUIMessage& record);
    void OnMoveOrSize(CGUIMessage& record);
    /** WM_SETFOCUS and WM_KILLFOCUS. */
    void OnFocusMessage(CGUIMessage& record);
    void OnEnableMessage(CGUIMessage& record);
    void OnEraseBackgroundMessage(CGUIMessage& record);
    void OnSetCursorMessage(CGUIMessage& record);
    void OnNotifyMessage(CGUIMessage& record);
    void OnCommandMessage(CGUIMessage& record);
    void OnTimerMessage(CGUIMessage& record);
    void OnNcDestroyMessage(CGUIMessage& record);
    void OnHitTestMessage(CGUIMessage& record);
    void OnGetDialogCodeMessage(CGUIMessage& record);
    /** WM_KEYDOWN, WM_CHAR and WM_KEYUP. */
    void OnKeyMessage(CGUIMessage& record);
    void OnHotKeyMessage(CGUIMessage& record);
    void OnMouseMoveMessage(CGUIMessage& record);
    void TrackMouseMove(CGUIMessage& record);
    /** Left and right, for each of the three. */
    void OnButtonDownMessage(CGUIMessage& record);
    void OnButtonUpMessage(CGUIMessage& record);
    void OnDoubleClickMessage(CGUIMessage& record);
    void OnWheelMessage(CGUIMessage& record);
    void OnHoverMessage(CGUIMessage& record);
    void OnMouseLeaveMessage(CGUIMessage& record);
    void Paint(CGUIMessage& record);
    void PrintClient(CGUIMessage& record);
    void PrepareBuffer(const SGUISize& clientSize, const IGUIDrawContext& reference);
    void RecordGeometry();

    bool m_autoFocus = false;
    bool m_focusOnClick = true;
    bool m_mouseOver = false;
    DWORD m_hoverTime = HOVER_DEFAULT;
    bool m_rightPressed = false;
    bool m_leftPressed = false;
    const CGUICursor* m_savedCursor = nullptr;
    std::unique_ptr<CGUICursor> m_cursor;
    ECursorUpdate m_cursorUpdate = ECursorUpdate::EveryUpdate;
    EIntegerPens m_integerPens = EIntegerPens::OnePixel;
    int m_offscreenType = 0;
    /** Type 1: a bitmap compatible with the window; type 2: a 32-bit DIB section (bottom-up rows). */
    std::unique_ptr<IGUIBitmap> m_buffer;
    bool m_bufferIsSection = false;
    bool m_bufferDirty = true;
    std::unique_ptr<IGUIBitmap> m_beneath;
    EIntegerPens m_beneathPens = EIntegerPens::OnePixel;
    std::vector<SBeneathEntry> m_beneathWindows;
    /** The list for the paint at hand, kept to spare an allocation a frame. */
    std::vector<SBeneathEntry> m_beneathScratch;
    int m_beneathPaints = 0;
    CGUIDefaultWindowHandler m_windowHandler;
    CGUIDefaultMouseHandler m_mouseHandler;
    CGUIDefaultKeyboardHandler m_keyboardHandler;
    SGUIPoint m_recordedScreenPosition;
    SGUISize m_recordedClientSize;
    CGUIThreadInvoker m_invoker{nullptr};
    std::atomic<bool> m_invokerUsed{false};
};

/** The message window that creates itself as a child window; the base of every widget and the editor. */
class CGUIChildWindow : public CGUIMessageWindow
{
public:
    explicit CGUIChildWindow(bool doubleClicks = false) : m_doubleClicks(doubleClicks) {}
    bool Create(IGUIWindow* parent) override;

private:
    bool m_doubleClicks;
};

/**
 * Paints a window with what lies below it when it is a transparent child,
 * then the window itself, through the windows' drawables. `rect` is in the
 * window's coordinates, whose origin is the context's.
 */
void PaintWindow(IGUIWindow* window, IGUIDrawContext& context, const SGUIRect& rect);
/** Paints a window and its shown children from the bottom of the z-order up. */
void PaintTree(IGUIWindow* window, IGUIDrawContext& context, const SGUIRect& rect);
