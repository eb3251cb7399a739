#pragma once

#include "core/CTextString.h"
#include "core/TMemberCallback.h"
#include "gui/draw/CFont.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIWindowHandlerForwarder.h"

class CGUIWindow;

/**
 * A tooltip over one window, its tool: a native tooltip control
 * ("tooltips_class32") with that window as its only tool, fed with the
 * tool's mouse messages, which shows the tip after the pointer has rested
 * on the tool for the control's initial delay and hides it after its
 * auto-pop delay. A press on the tool hides the tip until the button is
 * released, or, with show-on-click, shows it. Line breaks ("\n") in the
 * text are kept. The control lives while the tool's window does. GUI thread
 * only.
 */
class CTooltipWindow : public CGUIMessageWindow
{
public:
    static constexpr int32_t kPlainStyle = 0;
    static constexpr int32_t kBalloonStyle = 1;

    /** `style`: kBalloonStyle for a balloon, anything else for a plain tip. */
    explicit CTooltipWindow(int32_t style);
    ~CTooltipWindow() override;

    /**
     * Makes the tooltip control for `tool` (replacing one made before) and
     * starts relaying the tool's mouse messages to it. False without a tool
     * or when the control cannot be made.
     */
    bool AttachToWindow(IGUIWindow* tool);
    /** Creating a tooltip inside a window attaches it to that window. */
    bool Create(IGUIWindow* parent) override { return AttachToWindow(parent); }

    /** The tip's text; a shown tip takes it at once. */
    void SetText(const char* text) override;
    const char* GetText() override { return m_text.GetText(); }

    /** The font the control shows the tip in (its own until SetFont), as a description. */
    CFont& GetFont();
    /** Shows the tip in a copy of `font` from now on. */
    void SetFont(const IFont& font);
    /**
     * The tip's background and text colours (COLORREF), sent to the control
     * now and to every control made later; the system's tooltip colours
     * until set.
     */
    void SetTipColors(COLORREF background, COLORREF text);
    /**
     * One of the control's delays (TTDT_INITIAL, TTDT_RESHOW or
     * TTDT_AUTOPOP) in milliseconds, sent to the control now and to every
     * control made later; only the low 16 bits count, and 0xFFFF (from -1)
     * restores the control's default.
     */
    void SetDelayTime(WPARAM which, int32_t ms);
    /** The window the tip is attached to; null before AttachToWindow and once that window has gone. */
    IGUIWindow* GetTool() const { return m_tool; }
    void SetShowOnClick(bool showOnClick) { m_showOnClick = showOnClick; }
    bool IsShowOnClick() const { return m_showOnClick; }
    int32_t GetStyle() const { return m_style; }

    IGUIWindowHandler* GetWindowHandler() override { return &m_windowHandler; }

private:
    /** Passes the tool's mouse messages on; registered with (and owned by) the tool's message listeners. */
    class CRelay : public IGUIEventListener<CGUIMessage&>
    {
    public:
        explicit CRelay(CTooltipWindow& tooltip) : m_tooltip(tooltip) {}
        void OnEvent(CGUIMessage& message) override { m_tooltip.OnToolMessage(message); }

    private:
        CTooltipWindow& m_tooltip;
    };

    /** Lets go of the tool when the control's window goes. */
    class CWindowHandler : public CGUIWindowHandlerForwarder
    {
    public:
        CWindowHandler(CTooltipWindow& tooltip, IGUIWindowHandler* previous)
            : CGUIWindowHandlerForwarder(previous), m_tooltip(tooltip)
        {
        }
        void OnDestroy(CGUIMessage& message) override;

    private:
        CTooltipWindow& m_tooltip;
    };

    void OnToolMessage(CGUIMessage& message);
    void RelayMouseMove();
    void Activate(bool active);
    /** Sends the colours and delays set so far to the control. */
    void SendLookAndTiming();
    /** Stops relaying and forgets the tool. */
    void ReleaseTool();
    /** The tool's window is going: the control goes with it. */
    void OnToolDestroyed();
    /** The tool object is being deleted: its listener sets go with it. */
    void OnToolDeleted();

    CRelay* m_relay = nullptr;
    HWND m_toolHandle = nullptr;
    CTextString m_text;
    int32_t m_style;
    bool m_showOnClick = false;
    bool m_customColors = false;
    COLORREF m_backgroundColor = 0;
    COLORREF m_textColor = 0;
    /** TTDT_RESHOW, TTDT_AUTOPOP and TTDT_INITIAL (indices 1 to 3) as given; -1 for the default. */
    int32_t m_delays[4] = {-1, -1, -1, -1};
    CFont m_font;
    bool m_customFont = false;
    IGUIWindow* m_tool = nullptr;
    CGUIWindow* m_toolObject = nullptr;
    CWindowHandler m_windowHandler;
    TMemberCallback<CTooltipWindow> m_toolDestroyedCallback{this, &CTooltipWindow::OnToolDestroyed};
    TMemberCallback<CTooltipWindow> m_toolDeletedCallback{this, &CTooltipWindow::OnToolDeleted};
};
