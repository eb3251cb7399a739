#pragma once

#include "gui/settings/CMIDIMappingPage.h"
#include "gui/settings/CSkinSettingsPage.h"
#include "gui/window/CGUIButtonControl.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CTabControl.h"

#include <memory>

class CGUIWindowLayout;
class CSettingsCopies;

/**
 * The modal settings window: the tabs "Skin", "MIDI Input" and "MIDI Output"
 * (a MIDI tab only when it has mappings) over copies of the settings, and
 * "Ok" and "Cancel". Only "Ok" sets accepted; "Cancel", Escape and the
 * close box just close the window. GUI thread.
 */
class CSettingsDialog : public CGUIMessageWindow
{
public:
    /** The copies, the event and both description lists must outlive the dialog. */
    CSettingsDialog(IMIDICCEvent* lastEvent, CSettingsCopies& copies, IPointerArray<IParamValue>* inputs,
                    IPointerArray<IParamValue>* outputs);
    ~CSettingsDialog() override;

    /** Before Create: the focus order of the MIDI pages' edit boxes. */
    void SetEditFocusOrder(EEditFocusOrder order);

    /** The dialog's top-level window, owned by `owner`, with its content. */
    bool Create(IGUIWindow* owner) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsAccepted() const { return m_accepted; }
    void OnOk();
    void OnCancel();

    CTabControl& GetTabs() { return m_tabs; }
    CSkinSettingsPage& GetSkinPage() { return m_skinPage; }
    CMIDIMappingPage& GetInputPage() { return m_inputPage; }
    CMIDIMappingPage& GetOutputPage() { return m_outputPage; }
    CGUIButtonControl& GetOkButton() { return m_ok; }
    CGUIButtonControl& GetCancelButton() { return m_cancel; }

private:
    void BuildContent();
    void AddPage(IGUIWindow& page, const char* text);

    CTabControl m_tabs;
    CSkinSettingsPage m_skinPage;
    CMIDIMappingPage m_inputPage;
    CMIDIMappingPage m_outputPage;
    CGUIButtonControl m_ok;
    CGUIButtonControl m_cancel;
    bool m_accepted = false;
    bool m_hasInputs;
    bool m_hasOutputs;
    std::unique_ptr<CGUIWindowLayout> m_layout;
    IListener* m_okBinding = nullptr;
    IListener* m_cancelBinding = nullptr;
};
