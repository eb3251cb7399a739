#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/testing/HeadlessHost.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"
#include "platform/WinGdi.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/** A background of one colour, hit inside `hitArea` (the whole window when it is empty). */
class CSolidBackground : public CGUIDrawable
{
public:
    explicit CSolidBackground(COLORREF colour) : m_colour(SRGBColor::FromCOLORREF(colour)) {}
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override
    {
        ++draws;
        context.FillRect(AreaOf(rect), m_colour);
    }
    bool HitTest(const SGUIPoint& point) override
    {
        return hitArea.IsEmpty() ||
               (point.x >= hitArea.x && point.y >= hitArea.y && point.x < hitArea.x + hitArea.width &&
                point.y < hitArea.y + hitArea.height);
    }
    bool IsTransparent() override { return false; }
    void SetSize(const SGUISize& size) override
    {
        lastSize = size;
        CGUIDrawable::SetSize(size);
    }

    SGUIRect hitArea;
    SGUISize lastSize;
    int draws = 0;

private:
    SRGBColor m_colour;
};

/** Records the mouse events by name. */
class CRecordingMouseHandler : public CGUIMouseHandlerForwarder
{
public:
    void OnLeftButtonDown(CGUIMouseButtonEvent&) override { events.push_back("down"); }
    void OnLeftButtonUp(CGUIMouseButtonEvent&) override { events.push_back("up"); }
    void OnLeftClick(CGUIMouseButtonEvent&) override { events.push_back("click"); }
    void OnMouseEnter(CGUIPositionEvent&) override { events.push_back("enter"); }
    void OnMouseMove(CGUIPositionEvent& event) override
    {
        events.push_back("move");
        lastMove = event.GetPosition();
    }
    void OnMouseLeave(CGUIEvent&) override { events.push_back("leave"); }

    std::vector<std::string> events;
    SGUIPoint lastMove;
};

/** Records the keys it is given; wants every key when `wantAll`. */
class CRecordingKeyboardHandler : public CGUIDefaultKeyboardHandler
{
public:
    bool WantsKey(CGUIKeyEvent& event) override
    {
        return wantAll || CGUIDefaultKeyboardHandler::WantsKey(event);
    }
    void OnKeyDown(CGUIKeyEvent& event) override { keys.push_back(event.GetKey()); }

    bool wantAll = true;
    std::vector<UINT> keys;
};

/** A child window with replaceable handlers and an optional background. */
class CTestWindow : public CGUIChildWindow
{
public:
    IGUIDrawableElement* GetBackgroundDrawable() override { return background; }
    IGUIMouseHandler* GetMouseHandler() override
    {
        return mouse != nullptr ? mouse : CGUIChildWindow::GetMouseHandler();
    }
    IGUIKeyboardHandler* GetKeyboardHandler() override
    {
        return keyboard != nullptr ? keyboard : CGUIChildWindow::GetKeyboardHandler();
    }

    IGUIDrawableElement* background = nullptr;
    IGUIMouseHandler* mouse = nullptr;
    IGUIKeyboardHandler* keyboard = nullptr;
};

/**
 * Every test starts from a reset window manager on the virtual clock, with
 * a foreign top-level host window at (100, 100), 400 × 300, as the host's
 * editor window would be.
 */
class ToolkitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless_host::ResetDisplay(failures);
        host = headless_host::CreateHostWindow(100, 100, 400, 300);
        ASSERT_NE(host, nullptr);
        headless::PumpUntilIdle();
    }

    void TearDown() override { headless::Reset(); }

    /** A toolkit child of `parent` (the host when null) at {x, y, width, height}. */
    void CreateChild(CGUIWindow& window, int x, int y, int width, int height, HWND parent = nullptr)
    {
        window.SetPosition(SGUIPoint{x, y});
        window.SetSize(SGUISize{width, height});
        ASSERT_TRUE(dynamic_cast<CGUIMessageWindow&>(window).CreateChildWindow(
            parent != nullptr ? parent : host, true, false));
    }

    HWND host = nullptr;
    std::vector<std::string> failures;
};
