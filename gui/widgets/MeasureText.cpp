/*
 * Measures text in the caller's context or, without one, in a temporary context on the screen.
 * Both ways go through MeasureIn, which selects the font between SaveState and RestoreState.
 */
#include "gui/widgets/MeasureText.h"

#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/IFont.h"
#include "platform/WinUser.h"

namespace
{
SGUISize MeasureIn(IGUIDrawContext& context, const char* text, const STextFormat& format, int32_t width,
                   const IFont* font)
{
    int32_t state = 0;
    context.SaveState(state);
    if (font != nullptr)
    {
        context.SelectFont(*font);
    }
    const SGUISize size = context.GetTextSizeInWidth(text, format, width);
    context.RestoreState(state);
    return size;
}
} // namespace

SGUISize MeasureText(IGUIDrawContext* context, const char* text, const STextFormat& format, int32_t width,
                     const IFont* font)
{
    if (context != nullptr)
    {
        return MeasureIn(*context, text, format, width, font);
    }
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
    {
        return SGUISize{};
    }
    // The wrapper only borrows the handle: DetachHDC takes it back so that ReleaseDC can return it
    // to the system.
    CGUIWindowDC screenContext(screen);
    const SGUISize size = MeasureIn(screenContext, text, format, width, font);
    ::ReleaseDC(nullptr, screenContext.DetachHDC());
    return size;
}
