#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CParamCheckBox.h"
#include "gui/window/CGUIButtonControl.h"
#include "gui/window/CGUIEditControl.h"
#include "gui/window/CGUIScrollWindow.h"
#include "params/CParamMultiLink.h"
#include "params/TCallbackParam.h"

#include <memory>
#include <vector>

class CBoolProperty;
class CGUIBoxLayout;
class CStringProperty;

/**
 * The "Skin" page of the settings dialog: the skin file's path with
 * "Browse...", and for a preset the "Use global skin" check box, which greys
 * the path while it is checked (the path keeps its text). Edits only the
 * properties it is given. GUI thread.
 */
class CSkinSettingsPage : public CGUIScrollWindow
{
public:
    /** `useGlobalSkin` is null in the global settings; both must outlive the page. */
    CSkinSettingsPage(CStringProperty& skinPath, CBoolProperty* useGlobalSkin);
    ~CSkinSettingsPage() override;

    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /** Chooses a skin file with the open-file dialog; a chosen file's path goes into the path property. */
    void OnBrowse();

    CGUIEditControl& GetPathBox() { return m_pathBox; }
    CGUIButtonControl& GetBrowseButton() { return m_browse; }
    /** Null in the global settings. */
    CParamCheckBox* GetUseGlobalBox() { return m_useGlobalBox.get(); }

private:
    void BuildContent();
    void BindEnabledToGlobal(IGUIWindow* control);

    CStringProperty& m_skinPath;
    CBoolProperty* m_useGlobalSkin;
    CGUIEditControl m_pathBox;
    CGUIStaticText m_pathLabel{false};
    CGUIButtonControl m_browse;
    CGUIStaticText m_useGlobalLabel{false};
    CParamMultiLink m_greying;
    std::unique_ptr<TCallbackParam<CBoolProperty, bool>> m_useGlobalParam;
    std::unique_ptr<CParamCheckBox> m_useGlobalBox;
    std::vector<std::unique_ptr<IParam>> m_enabledParams;
    std::unique_ptr<CGUIBoxLayout> m_layout;
    IListener* m_browseBinding = nullptr;
};
