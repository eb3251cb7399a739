#pragma once

// What the widget tests share: a host window on the headless backend, a
// parameter that records how it is edited, a bare parameter widget, and a
// value editor factory that records what it opens.

#include "gui/draw/CGUIDrawable.h"
#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CDragKeyHandler.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetState.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "gui/widgets/IValueEditorFactory.h"
#include "params/CParameter.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace widget_test
{

/** One call on a recording parameter. */
struct SEdit
{
    enum EKind
    {
        Begin,
        Set,
        End,
    } kind;
    float value;
    /** Whether an edit gesture was open when the call came. */
    bool inGesture;
};

/** A parameter that records every BeginChange, SetValue and EndChange call, as a host would see them. */
class CRecordingParameter : public CParameter
{
public:
    CRecordingParameter(int32_t type, float min, float max, float defaultValue, float value)
    {
        GetModifiableInfo().SetType(type);
        GetModifiableInfo().SetMin(min);
        GetModifiableInfo().SetMax(max);
        GetModifiableInfo().SetDefault(defaultValue);
        CParameter::SetValue(value);
    }
    void SetValue(float value) override
    {
        edits.push_back(SEdit{SEdit::Set, value, IsChanging()});
        CParameter::SetValue(value);
    }
    void BeginChange() override
    {
        edits.push_back(SEdit{SEdit::Begin, GetValue(), IsChanging()});
        CParameter::BeginChange();
    }
    void EndChange() override
    {
        edits.push_back(SEdit{SEdit::End, GetValue(), IsChanging()});
        CParameter::EndChange();
    }

    int Count(SEdit::EKind kind) const
    {
        int n = 0;
        for (const SEdit& edit : edits)
        {
            n += edit.kind == kind;
        }
        return n;
    }
    /** Every value set came inside a gesture, which one begin and one end framed. */
    bool OneGestureAroundEverySet() const
    {
        if (Count(SEdit::Begin) != 1 || Count(SEdit::End) != 1 || edits.front().kind != SEdit::Begin ||
            edits.back().kind != SEdit::End)
        {
            return false;
        }
        for (const SEdit& edit : edits)
        {
            if (edit.kind == SEdit::Set && !edit.inGesture)
            {
                return false;
            }
        }
        return true;
    }

    std::vector<SEdit> edits;
};

/**
 * The plainest parameter widget: a grey square over the base parts, as
 * every drag-based widget combines them.
 */
class CTestParamWidget : public CDrawableWidget
{
public:
    explicit CTestParamWidget(IParam* parameter)
        : CDrawableWidget(true), control(parameter), state(this),
          drag(GetMouseHandler(), this, &control, &state), keys(GetKeyboardHandler(), this, &control, &state),
          windowHandler(GetWindowHandler(), this)
    {
        square.SetColor(SRGBColor{128, 128, 128});
        SetDrawable(&square);
        SetHandlers(&windowHandler, &drag, &keys);
        SetAutoFocus(true);
    }
    ~CTestParamWidget() override { DetachParts(); }

    CParamControl control;
    CWidgetState state;
    CGUIColorDrawable square;
    CDragControl drag;
    CDragKeyHandler keys;
    CWidgetWindowHandler windowHandler;
};

/** A value editor window that only records that it lives. */
class CTestValueEditor : public CGUIMessageWindow
{
public:
    explicit CTestValueEditor(IParam* edited) : parameter(edited) { ++s_alive; }
    ~CTestValueEditor() override { --s_alive; }
    bool Create(IGUIWindow* parent) override
    {
        createdVisible = GetVisible();
        if (!CreateFrameWindow(parent, 0, WS_EX_TOOLWINDOW))
        {
            return false;
        }
        // Small, so that it covers little of the widgets under test.
        SetSize(SGUISize{10, 10});
        return true;
    }

    IParam* parameter;
    bool createdVisible = true;
    static int s_alive;
};

class CTestValueEditorFactory : public IValueEditorFactory
{
public:
    IGUIWindow* CreateValueEditor(IParam* parameter) override
    {
        ++made;
        last = new CTestValueEditor(parameter);
        return last;
    }
    CTestValueEditor* last = nullptr;
    int made = 0;
};

/**
 * Every test starts from a reset window manager on the virtual clock, with a
 * foreign top-level host window whose client area is at (100, 100) on the
 * screen, 400 × 300. The characters that reach the host are recorded.
 */
class WidgetTest : public ::testing::Test
{
public:
    static void RecordHostCharacter(UINT character) { s_hostCharacters.push_back(character); }

protected:
    static constexpr int kHostX = 100;
    static constexpr int kHostY = 100;
    static constexpr COLORREF kHostBackground = RGB(24, 32, 40);

    void SetUp() override;
    void TearDown() override { headless::Reset(); }

    /** Places and creates a widget in the host at (x, y), width × height. */
    void CreateIn(CGUIMessageWindow& widget, int x, int y, int width, int height);
    /** Moves the pointer to (x, y) in host coordinates. */
    static void MoveTo(int x, int y) { headless::MouseMove(kHostX + x, kHostY + y); }
    /** A key pressed and released. */
    static void Tap(UINT key)
    {
        headless::KeyDown(key);
        headless::KeyUp(key);
    }
    /** Where snapshots go: the build folder when the tests run from CTest. */
    static std::string SnapshotPath(const std::string& name);

    HWND host = nullptr;
    /** The characters (WM_CHAR) that reached the host, in order. */
    static std::vector<UINT> s_hostCharacters;
    std::vector<std::string> failures;
};

} // namespace widget_test
