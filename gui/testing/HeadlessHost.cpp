/*
 * Gives a test its display, its host window and a picture of the skin inside that window. The
 * display is reset first, since the reset drops the window manager's state, and the host window is
 * created afterwards. Capturing then reads the window's pixels and finds the skin's extent from
 * its background colour alone.
 */
#include "gui/testing/HeadlessHost.h"

#include "platform/WinUser.h"

namespace
{
LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

void headless_host::ResetDisplay(std::vector<std::string>& failures)
{
    headless::Reset();
    // The handler keeps a reference to the caller's vector and appends each reason as its own
    // string.
    headless::SetFailureHandler([&failures](const char* reason) { failures.emplace_back(reason); });
}

HWND headless_host::CreateHostWindow(int x, int y, int width, int height)
{
    // Window classes outlive a reset of the window manager: registered once per process.
    static const bool registered = []
    {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &HostProcedure;
        wndClass.lpszClassName = headless_host::kHostWindowClass;
        return RegisterClassA(&wndClass) != 0;
    }();
    if (!registered)
    {
        return nullptr;
    }
    return CreateWindowExA(0, headless_host::kHostWindowClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

headless::Image headless_host::CaptureSkin(HWND window)
{
    const headless::Image whole = headless::CaptureWindow(window);
    headless::Image image;
    // An empty capture has no pixel (0, 0) to take the background from, so the result stays empty.
    if (whole.width <= 0 || whole.height <= 0)
    {
        return image;
    }
    const uint32_t background = whole.At(0, 0);
    // The width is tested before the pixel is read, so a skin that fills the window stops at its
    // edge. A top row of 300 background pixels followed by black gives a width of 300.
    while (image.width < whole.width && whole.At(image.width, 0) == background)
    {
        ++image.width;
    }
    while (image.height < whole.height && whole.At(0, image.height) == background)
    {
        ++image.height;
    }
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            // Appended row by row, matching the cropped width rather than the window's.
            image.pixels.push_back(whole.At(x, y));
        }
    }
    return image;
}
