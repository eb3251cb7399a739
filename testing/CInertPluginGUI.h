#pragma once

#include "core/CListenerList.h"
#include "plugin/IPluginGUI.h"

/**
 * A GUI object that shows nothing: 100 x 100, every editor call accepted
 * and ignored, an empty state record. Tests derive from it to watch the one
 * call they care about (usually SetContext).
 */
class CInertPluginGUI : public IPluginGUI
{
public:
    void SetContext(IPluginContext*) override {}
    bool Open(void*) override { return true; }
    void Close() override {}
    void SetVisible(bool) override {}
    void SetRect(int32_t, int32_t, int32_t, int32_t) override {}
    void RedrawAll() override {}
    SPluginGUISize* GetSize(SPluginGUISize* size) override
    {
        *size = SPluginGUISize{100, 100};
        return size;
    }
    const char* GetName() const override { return ""; }
    INotifier* GetSizeNotifier() override { return &m_sizeNotifier; }
    INotifier* GetChangeNotifier() override { return &m_changeNotifier; }
    void OnIdle() override {}
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    CListenerList m_sizeNotifier;
    CListenerList m_changeNotifier;
};
