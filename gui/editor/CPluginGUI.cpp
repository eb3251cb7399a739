#include "gui/editor/CPluginGUI.h"

#include "gui/editor/CStandardEditor.h"
#include "gui/window/CGUIThreadInvoker.h"
#include "platform/WinBase.h"
#include "platform/WinHost.h"
#include "platform/WinUser.h"
#include "plugin/IPluginContext.h"
#include "plugin/IUndoHistory.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{

/**
 * Gives the windows that `from` owns (the GUI-thread invokers' hidden
 * windows, pop-ups) `to` as their owner, so that they outlive `from`.
 */
void MoveOwnedWindows(HWND from, HWND to)
{
    std::vector<HWND> owned;
    for (HWND hwnd = ::GetWindow(to, GW_HWNDFIRST); hwnd != nullptr; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT))
    {
        if (::GetWindow(hwnd, GW_OWNER) == from)
        {
            owned.push_back(hwnd);
        }
    }
    for (HWND hwnd : owned)
    {
        ::SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(to));
    }
}

} // namespace

CPluginGUI::CPluginGUI() : CPluginGUI(std::make_unique<CStandardEditor>()) {}

CPluginGUI::CPluginGUI(std::unique_ptr<CPluginEditor> editor) : m_editor(std::move(editor)) {}

CPluginGUI::~CPluginGUI()
{
    m_alive.End();
    m_editor->GetSettledSizeNotifier()->RemoveListener(&m_sizeCallback);
    DestroyWindows();
    m_editor->SetContext(nullptr);
}

IPluginGUI* CPluginGUI::Create()
{
    return new (std::nothrow) CPluginGUI;
}

void CPluginGUI::SetContext(IPluginContext* context)
{
    m_undoHistory = context != nullptr ? context->GetUndoHistory() : nullptr;
    m_editor->SetContext(context);
}

bool CPluginGUI::Open(void* parent)
{
    if (parent == nullptr)
    {
        return false;
    }
    HWND host = AttachHostWindow(parent);
    if (host == nullptr)
    {
        return false;
    }
    if (m_hostChild.IsCreated() && m_editor->IsCreated())
    {
        if (host == m_hostWindow || MoveIntoHostWindow(host))
        {
            FitToEditor();
            m_editor->SetSkinOpacity(m_editor->GetOpacityValue());
            return true;
        }
        // Windows that cannot move are made again in the new host window.
        Close();
    }
    m_hostWindow = host;
    m_hostChild.SetPosition(SGUIPoint{0, 0});
    m_hostChild.SetVisible(false);
    if (!m_hostChild.CreateIn(host))
    {
        DestroyWindows();
        return false;
    }
    m_editor->GetSettledSizeNotifier()->AddListener(&m_sizeCallback);
    const CLivenessWatch alive = m_alive.Watch();
    m_editor->Open(&m_hostChild, true);
    if (!alive.IsAlive())
    {
        return false;
    }
    if (!m_editor->IsCreated())
    {
        // Not even the factory skin was built (or the host's window went meanwhile): the host is told that
        // no editor opened, and nothing of it stays in the host's window.
        Close();
        return false;
    }
    FitToEditor();
    m_hostChild.BringToTop();
    if (m_undoHistory != nullptr)
    {
        m_undoHistory->UpdateSnapshot();
    }
    return true;
}

void CPluginGUI::Close()
{
    m_editor->GetSettledSizeNotifier()->RemoveListener(&m_sizeCallback);
    DestroyWindows();
}

bool CPluginGUI::MoveIntoHostWindow(HWND host)
{
    const HWND previous = m_hostWindow;
    if (::SetParent(m_hostChild.GetHandle(), host) == nullptr)
    {
        return false;
    }
    m_hostWindow = host;
    if (previous != nullptr && ::IsWindow(previous))
    {
        // The old host window is let go; what it owns for the editor stays with the editor.
        MoveOwnedWindows(previous, host);
        ::DestroyWindow(previous);
    }
    return true;
}

void CPluginGUI::DestroyWindows()
{
    m_hostChild.Destroy();
    HWND host = m_hostWindow;
    m_hostWindow = nullptr;
    if (host != nullptr && ::IsWindow(host))
    {
        ::DestroyWindow(host);
    }
}

void CPluginGUI::SetVisible(bool visible)
{
    if (m_editor->IsShown() == visible)
    {
        return;
    }
    m_hostChild.SetVisible(visible);
    if (visible)
    {
        // Shown by the host's open (which has built the skin), the editor is painted whole here: the idle
        // calls, which have their time, never show part of a first picture.
        FinishPaints(kNoPaintDeadline);
    }
}

void CPluginGUI::FinishPaints(uint64_t deadline)
{
    // The commands queued for this thread come first (they show the skin's windows and set what they
    // display), then the paints; timers and input wait for the next idle call, and so does what is left
    // once the deadline passed.
    if (m_hostWindow == nullptr)
    {
        return;
    }
    const auto inTime = [deadline] { return deadline == kNoPaintDeadline || ::GetTickCount64() < deadline; };
    MSG msg{};
    for (int count = 0; count < kFinishPaintsLimit && inTime() &&
                        ::PeekMessageA(&msg, nullptr, CGUIThreadInvoker::kCommandMessage,
                                       CGUIThreadInvoker::kCommandMessage, PM_REMOVE);
         ++count)
    {
        ::DispatchMessageA(&msg);
    }
    for (int count = 0; count < kFinishPaintsLimit && inTime() &&
                        ::PeekMessageA(&msg, m_hostWindow, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++count)
    {
        ::DispatchMessageA(&msg);
    }
}

void CPluginGUI::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const SGUISize size{right - left, bottom - top};
    m_hostChild.SetPosition(SGUIPoint{left, top});
    m_hostChild.SetSize(size);
    m_editor->SetSize(size);
    FitHostWindow();
}

void CPluginGUI::RedrawAll()
{
    const SGUIRect area = m_hostChild.GetClientArea();
    m_hostChild.InvalidateTree(area, true);
}

SPluginGUISize* CPluginGUI::GetSize(SPluginGUISize* size)
{
    if (size != nullptr)
    {
        const SGUISize own = m_editor->GetOpeningSize();
        *size = SPluginGUISize{own.width, own.height};
    }
    return size;
}

void CPluginGUI::OnIdle()
{
    // A whole skin's paints (after an open, or the full redraw) outnumber what one bounded pass dispatches:
    // left to the next idle calls, the host's window would show the editor painted in part for 40 ms or
    // more. A pass that stopped at its bound finishes them. The pass may run a modal loop (a skin a record
    // named goes through its fall-back chain), in which the host may close the plug-in.
    const CLivenessWatch alive = m_alive.Watch();
    const uint64_t deadline = ::GetTickCount64() + kHostIdleTimeLimitMs;
    if (RunHostIdle() >= kHostIdleMessageLimit && alive.IsAlive())
    {
        FinishPaints(deadline);
    }
}

void CPluginGUI::OnEditorSizeChanged()
{
    FitToEditor();
}

void CPluginGUI::FitToEditor()
{
    m_hostChild.SetSize(m_editor->GetSize());
    FitHostWindow();
}

void CPluginGUI::FitHostWindow()
{
    // What shows in the host's window is as large as the editor, whatever the host's window's size: a host
    // that sizes its window to what it holds would otherwise grow it, and us with it, without end.
    if (m_hostWindow == nullptr || !m_hostChild.IsCreated())
    {
        return;
    }
    const SGUIPoint position = m_hostChild.GetPosition();
    const SGUISize size = m_hostChild.GetSize();
    ::SetWindowPos(m_hostWindow, nullptr, 0, 0, std::max(position.x + size.width, 1),
                   std::max(position.y + size.height, 1),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}
