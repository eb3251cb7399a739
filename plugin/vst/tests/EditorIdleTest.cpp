// A host that drives the editor only through its idle calls, as Linux hosts
// do (Ardour idles every 40 ms and dispatches nothing of ours): window
// timers, posted commands and paints must all run from effEditIdle.

#include "core/CListenerList.h"
#include "core/IListener.h"
#include "gui/draw/CGUIDrawable.h"
#include "gui/window/CGUIMessageWindow.h"
#include "platform/WinHost.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/IPluginGUI.h"
#include "plugin/vst/AudioEffectX.h"
#include "plugin/vst/CEditorAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class CCountingListener : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

/** A plain editor window: one colour, a window timer of 100 ms. */
class CEditorWindow : public CGUIChildWindow
{
public:
    IGUIDrawableElement* GetBackgroundDrawable() override { return &background; }

    CGUIColorDrawable background;
    CCountingListener timer;
};

/**
 * The GUI object as the editor will be driven: its window inside the host's
 * window, created hidden and shown by the adapter's SetVisible (a command
 * posted to the GUI thread), and the platform's idle pass on every idle call.
 */
class CIdleDrivenGUI : public IPluginGUI
{
public:
    void SetContext(IPluginContext*) override {}
    bool Open(void* parent) override
    {
        HWND host = AttachHostWindow(parent);
        window.SetVisible(false);
        window.SetSize(SGUISize{200, 100});
        if (host == nullptr || !window.CreateChildWindow(host, true, false))
        {
            return false;
        }
        window.GetTimers().Add(100, &window.timer);
        return true;
    }
    void Close() override { window.Destroy(); }
    void SetVisible(bool visible) override { window.SetVisible(visible); }
    void SetRect(int32_t, int32_t, int32_t, int32_t) override {}
    void RedrawAll() override
    {
        const SGUISize client = window.GetClientSize();
        window.InvalidateTree(SGUIRect{0, 0, client.width, client.height}, true);
    }
    SPluginGUISize* GetSize(SPluginGUISize* size) override
    {
        const SGUISize own = window.GetSize();
        *size = SPluginGUISize{own.width, own.height};
        return size;
    }
    const char* GetName() const override { return ""; }
    INotifier* GetSizeNotifier() override { return &m_sizeNotifier; }
    INotifier* GetChangeNotifier() override { return &m_changeNotifier; }
    void OnIdle() override { dispatched.push_back(RunHostIdle()); }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

    CEditorWindow window;
    /** What each idle call dispatched. */
    std::vector<int> dispatched;

private:
    CListenerList m_sizeNotifier;
    CListenerList m_changeNotifier;
};

intptr_t IdleTestHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** The colour at a point of the window's root; not a colour (all bits set) while nothing was drawn. */
uint32_t Colour(HWND hwnd, int x, int y)
{
    const headless::Image image = headless::CaptureWindow(hwnd);
    return x < image.width && y < image.height ? image.At(x, y) & 0xFFFFFF : 0xFFFFFFFFu;
}

TEST(EditorIdle, AHostThatOnlyIdlesRunsTheEditorsTimersPostedCommandsAndPaints)
{
    headless::Reset();
    uint64_t now = 0;
    headless::UseExternalClock([&now] { return now; }, [&now](uint64_t to) { now = to; });
    void* hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});

    auto* gui = new CIdleDrivenGUI;
    AudioEffectX effect(IdleTestHost, 1, 1);
    CEditorAdapter adapter(gui, &effect);
    effect.setEditor(&adapter);
    AEffect* e = effect.getAeffect();
    auto idle = [&]
    {
        now += 40;
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    };

    gui->window.background.SetColor(SRGBColor{0, 0, 200});
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, hostWindow, 0.0f), 1);
    CEditorWindow& window = gui->window;
    ASSERT_TRUE(window.IsCreated());
    EXPECT_TRUE(window.GetVisible());
    EXPECT_FALSE(window.IsShown()) << "the show command waits for the GUI thread's next pass";

    idle();
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(Colour(window.GetHandle(), 10, 10), 0x0000C8u);

    // 40 ms a call: the 100 ms timer falls due at 120, 240 and 360 ms.
    for (int i = 0; i < 8; ++i)
    {
        idle();
    }
    EXPECT_EQ(window.timer.count, 3);

    // With nothing pending (the timer is next due at 460 ms) an idle call only looks.
    gui->dispatched.clear();
    idle();
    EXPECT_EQ(gui->dispatched, (std::vector<int>{0}));

    // A part invalidated between two idle calls is painted at the next one, and only that part.
    window.background.SetColor(SRGBColor{0, 200, 0});
    window.Invalidate(SGUIRect{0, 0, 50, 100});
    EXPECT_EQ(Colour(window.GetHandle(), 10, 10), 0x0000C8u);
    idle();
    EXPECT_EQ(Colour(window.GetHandle(), 10, 10), 0x00C800u);
    EXPECT_EQ(Colour(window.GetHandle(), 150, 10), 0x0000C8u);

    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(window.IsCreated());
    idle();
    effect.setEditor(nullptr);
    headless::Reset();
}

} // namespace
