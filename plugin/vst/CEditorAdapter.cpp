#include "plugin/vst/CEditorAdapter.h"

#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "plugin/IPluginGUI.h"
#include "plugin/vst/AudioEffectX.h"

#include <algorithm>

namespace
{
int16_t ToRectSide(int32_t value)
{
    return static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(value, 0), INT16_MAX));
}
} // namespace

CEditorAdapter::CEditorAdapter(IPluginGUI* gui, AudioEffectX* effect)
    : AEffEditor(effect), m_gui(gui), m_effect(effect)
{
    if (m_gui)
    {
        m_sizeListener = BindMemberCallback(this, m_gui->GetSizeNotifier(), &CEditorAdapter::OnSizeChanged);
    }
}

CEditorAdapter::~CEditorAdapter()
{
    m_alive.End();
    if (m_gui && m_sizeListener)
    {
        m_gui->GetSizeNotifier()->RemoveListener(m_sizeListener, true);
    }
    delete m_gui;
    m_gui = nullptr;
}

bool CEditorAdapter::OnEditorThread() const
{
    const std::thread::id editor = m_editorThread.load();
    return editor == std::thread::id() || editor == std::this_thread::get_id();
}

void CEditorAdapter::OnSizeChanged()
{
    if (!m_isOpen)
    {
        return;
    }
    SPluginGUISize size{0, 0};
    m_gui->GetSize(&size);
    // The editor may pass through several sizes while it builds its skin: the host hears only of a size it
    // was not given yet.
    if (size.width == m_reportedWidth && size.height == m_reportedHeight)
    {
        return;
    }
    m_reportedWidth = size.width;
    m_reportedHeight = size.height;
    m_effect->sizeWindow(size.width, size.height);
}

intptr_t CEditorAdapter::getRect(ERect** rect)
{
    if (!OnEditorThread())
    {
        // Each thread reads the rectangle it was handed until its next call.
        thread_local ERect s_foreignRect{0, 0, 0, 0};
        s_foreignRect = ERect{0, 0, ToRectSide(m_reportedHeight.load()), ToRectSide(m_reportedWidth.load())};
        if (rect)
        {
            *rect = &s_foreignRect;
        }
        return 1;
    }
    SPluginGUISize size{0, 0};
    if (m_gui)
    {
        m_gui->GetSize(&size);
    }
    m_rect = ERect{0, 0, ToRectSide(size.height), ToRectSide(size.width)};
    m_reportedWidth = size.width;
    m_reportedHeight = size.height;
    if (rect)
    {
        *rect = &m_rect;
    }
    return 1;
}

intptr_t CEditorAdapter::open(void* parent)
{
    systemWindow = parent;
    if (!m_gui)
    {
        return 0;
    }
    m_editorThread = std::this_thread::get_id();
    const CLivenessWatch alive = m_alive.Watch();
    const bool opened = m_gui->Open(parent);
    if (!alive.IsAlive())
    {
        return 0;
    }
    if (!opened)
    {
        // No editor window exists: the host must not wait for one.
        m_isOpen = false;
        m_redrawDone = false;
        return 0;
    }
    m_gui->SetVisible(true);
    m_idleCount = 0;
    m_redrawDone = false;
    m_isOpen = true;
    // The sizes the editor went through while it opened, as one.
    OnSizeChanged();
    return 1;
}

void CEditorAdapter::close()
{
    if (m_gui)
    {
        m_gui->Close();
    }
    m_isOpen = false;
    m_redrawDone = false;
}

void CEditorAdapter::idle()
{
    // Another thread's idle call pumps nothing: the editor thread's pumps run what is due.
    if (!OnEditorThread())
    {
        return;
    }
    // Some hosts show the editor before its first paint has settled: one full redraw on the
    // fourth idle call after opening catches up.
    if (m_isOpen && !m_redrawDone && m_idleCount > 2)
    {
        if (m_gui)
        {
            m_gui->RedrawAll();
        }
        m_redrawDone = true;
    }
    if (!m_redrawDone)
    {
        ++m_idleCount;
    }
    if (m_gui)
    {
        m_gui->OnIdle();
    }
}
