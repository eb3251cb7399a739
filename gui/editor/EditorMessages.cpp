/*
 * Shows a modal message box and tells the caller whether its editor survived.
 */
#include "gui/editor/EditorMessages.h"

#include "core/CLiveness.h"
#include "core/GUIThreadCheck.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUserModal.h"

bool ShowEditorMessage(const CLiveness& life, IGUIWindow* owner, const char* text, const char* caption,
                       unsigned int icon)
{
    GUI_THREAD_ONLY();
    // Taken before the modal loop, since `life` itself may be gone afterwards.
    const CLivenessWatch alive = life.Watch();
    ::MessageBoxA(owner != nullptr ? owner->GetHandle() : nullptr, text, caption, MB_OK | icon);
    return alive.IsAlive();
}
