/*
 * Prepares the host window that widget tests run in and puts widgets into it. Each setup resets
 * the backend, collects its failure reports in the fixture and creates a new host, whose character
 * messages a listener passes to a static list. Widgets can be created only after that, since they
 * take the host as their parent.
 */
#include "WidgetTestSupport.h"

#include "gui/window/CGUIMessage.h"
#include "gui/window/CGUIWindow.h"
#include "platform/WinGdi.h"

namespace widget_test
{

int CTestValueEditor::s_alive = 0;
std::vector<UINT> WidgetTest::s_hostCharacters;

namespace
{
LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

/** Records the characters that reach the host's window object (which wraps the host once a widget is in it).
 */
class CCharacterRecorder : public IGUIEventListener<CGUIMessage&>
{
public:
    void OnEvent(CGUIMessage& message) override
    {
        if (message.message == WM_CHAR)
        {
            WidgetTest::RecordHostCharacter(static_cast<UINT>(message.wParam));
        }
    }
};
} // namespace

void WidgetTest::SetUp()
{
    headless::Reset();
    headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
    // The window class is registered once per process, as a second registration under the same
    // name would fail.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &HostProcedure;
        wndClass.lpszClassName = "WidgetTestHost";
        // The editor's background the widgets sit on: what a transparent widget shows through.
        LOGBRUSH brush{BS_SOLID, kHostBackground, 0};
        wndClass.hbrBackground = CreateBrushIndirect(&brush);
        RegisterClassA(&wndClass);
        registered = true;
    }
    // The list is static and would otherwise carry characters over from the previous test.
    s_hostCharacters.clear();
    host = CreateWindowExA(0, "WidgetTestHost", "", WS_POPUP | WS_VISIBLE, kHostX, kHostY, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    CGUIWindow::FromHandle(host)->GetMessageListeners().Add(new CCharacterRecorder);
    headless::PumpUntilIdle();
}

void WidgetTest::CreateIn(CGUIMessageWindow& widget, int x, int y, int width, int height)
{
    widget.SetPosition(SGUIPoint{x, y});
    // Position and size are set before creation, so the window has them from the start.
    widget.SetSize(SGUISize{width, height});
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(widget.Create(CGUIWindow::FromHandle(host)));
    headless::PumpUntilIdle();
}

std::string WidgetTest::SnapshotPath(const std::string& name)
{
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    return (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + name;
}

} // namespace widget_test
