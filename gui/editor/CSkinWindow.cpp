/*
 * Keeps what a skin sets while it is built: descriptive texts, background, opacity, font files and
 * owned objects. The opacity works through a layered style on the host's top-level window, so
 * `NoteHostLayering` has to run before the skin sets one and `RestoreHostLayering` afterwards. The
 * destructor releases neither fonts nor owned objects; `ReleaseSkinFonts` and `DeleteSkinObjects`
 * do that.
 */
#include "gui/editor/CSkinWindow.h"

#include "gui/draw/IGUIDrawable.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/window/GUIWindowHelpers.h"
#include "platform/WinUser.h"

#include <algorithm>

CSkinWindow::~CSkinWindow() = default;

void CSkinWindow::SetText(const char* text)
{
    m_description.name = text != nullptr ? text : "";
}

void CSkinWindow::SetAuthor(const char* text)
{
    m_description.author = text != nullptr ? text : "";
}

void CSkinWindow::SetComment(const char* text)
{
    m_description.comment = text != nullptr ? text : "";
}

void CSkinWindow::SetLanguageVersion(const char* text)
{
    m_description.languageVersion = text != nullptr ? text : "";
}

void CSkinWindow::SetEngineVersion(const char* text)
{
    m_description.engineVersion = text != nullptr ? text : "";
}

void CSkinWindow::SetBackground(IGUIDrawableElement* drawable)
{
    // Takes ownership and deletes the previous background; null just removes it.
    m_background.reset(drawable);
    if (m_background != nullptr)
    {
        m_background->SetSize(GetSize());
    }
}

void CSkinWindow::SetTopLevelLayered(bool layered)
{
    HWND top = GetTopLevelHandle(this);
    if (top == nullptr)
    {
        return;
    }
    const LONG_PTR style = ::GetWindowLongPtrA(top, GWL_EXSTYLE);
    const LONG_PTR wanted =
        layered ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    if (wanted != style)
    {
        ::SetWindowLongPtrA(top, GWL_EXSTYLE, wanted);
    }
}

void CSkinWindow::SetSkinOpacity(float opacity)
{
    m_opacity = 1.0f;
    if (GetTopLevelHandle(this) == nullptr)
    {
        return;
    }
    // Written as a negation so that NaN enters too: it fails both comparisons and becomes 1, while
    // a negative value becomes 0.
    if (!(opacity >= 0.0f))
    {
        opacity = opacity < 0.0f ? 0.0f : 1.0f;
    }
    m_opacity = std::min(opacity, 1.0f);
    // Opacity 0 gives alpha 35, 0.5 gives 145 and 1 gives 255; at 255 the layered style is removed
    // instead.
    const int alpha = static_cast<int>(m_opacity * 220.0f + 35.5f);
    SetTopLevelLayered(alpha < 255);
    if (alpha < 255)
    {
        ::SetLayeredWindowAttributes(GetTopLevelHandle(this), 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    }
}

float CSkinWindow::GetSkinOpacity()
{
    HWND top = GetTopLevelHandle(this);
    if (top != nullptr && (::GetWindowLongPtrA(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
    {
        return m_opacity;
    }
    return 1.0f;
}

void CSkinWindow::AddFontFile(const char* path)
{
    if (path != nullptr)
    {
        m_fontFiles.emplace_back(path);
    }
}

void CSkinWindow::AddOwnedObject(IGUIWindow* object)
{
    if (object != nullptr)
    {
        m_ownedObjects.push_back(object);
    }
}

void CSkinWindow::NoteHostLayering()
{
    HWND top = GetTopLevelHandle(this);
    m_wasLayered = top != nullptr && (::GetWindowLongPtrA(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    m_opacity = 1.0f;
}

void CSkinWindow::RestoreHostLayering()
{
    SetTopLevelLayered(m_wasLayered);
}

void CSkinWindow::DeleteSkinObjects()
{
    std::vector<IGUIWindow*> owned;
    // Emptied before the deletions, so a destructor that comes back to this window finds no
    // pointer to an object already being deleted.
    owned.swap(m_ownedObjects);
    for (auto object = owned.rbegin(); object != owned.rend(); ++object)
    {
        delete *object;
    }
}

void CSkinWindow::ReleaseSkinFonts()
{
    for (const std::string& file : m_fontFiles)
    {
        CSkinFonts::Release(file.c_str());
    }
    // Without this a second call would release the same files again.
    m_fontFiles.clear();
}
