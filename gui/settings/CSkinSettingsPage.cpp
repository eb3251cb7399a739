/*
 * Lets the user type or browse for a skin path and, for a preset, switch to the global skin
 * instead. The path box and OnBrowse work on the same string property, and the check box writes
 * the bool property through a parameter adapter. That adapter is also the source of a link whose
 * targets are the enabled states of the path controls. The source lasts as long as the page, but
 * the targets are made with each window and released on WM_DESTROY.
 */
#include "gui/settings/CSkinSettingsPage.h"

#include "core/CBoolProperty.h"
#include "core/CStringProperty.h"
#include "gui/settings/CWindowCell.h"
#include "gui/window/CGUIBoxLayout.h"
#include "gui/window/CGUIOpenFileDialog.h"

#include <sys/stat.h>

namespace
{
LayoutPlacement SkinPagePlaced(int32_t hAlign, int32_t vAlign)
{
    LayoutPlacement placement;
    placement.hAlign = hAlign;
    placement.vAlign = vAlign;
    return placement;
}

// The switch and the enabled states share this description, a boolean from 0 to 1, so both ends of
// the greying link have the same range.
void DescribeSwitch(CParamInfo& info)
{
    info.SetType(ParamTypeBoolean);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetDefault(0.0f);
}
} // namespace

CSkinSettingsPage::CSkinSettingsPage(CStringProperty& skinPath, CBoolProperty* useGlobalSkin)
    : m_skinPath(skinPath), m_useGlobalSkin(useGlobalSkin), m_pathBox(skinPath)
{
    m_pathLabel.SetText("Skin file path:");
    m_useGlobalLabel.SetText("Use global skin");
    // Bound to the button object, not to its window, so it is made once here and removed in the
    // destructor.
    m_browseBinding = BindMemberCallback(this, m_browse.GetClickNotifier(), &CSkinSettingsPage::OnBrowse);
    // Without the switch there is no adapter, check box or link source, and BindEnabledToGlobal
    // does nothing.
    if (m_useGlobalSkin != nullptr)
    {
        m_greying.SetState(true);
        m_greying.SetEnabled(true);
        // The check box and the link work on parameters, so the bool property is wrapped as one.
        // The page owns the wrapper; the link and the check box only point to it.
        m_useGlobalParam = std::make_unique<TCallbackParam<CBoolProperty, bool>>(
            m_useGlobalSkin, &CBoolProperty::GetValue, &CBoolProperty::SetValue);
        DescribeSwitch(m_useGlobalParam->GetModifiableInfo());
        m_greying.AddSource(m_useGlobalParam.get());
        m_useGlobalBox = std::make_unique<CParamCheckBox>(m_useGlobalParam.get());
    }
}

CSkinSettingsPage::~CSkinSettingsPage()
{
    m_browse.GetClickNotifier()->RemoveListener(m_browseBinding, true);
    // The link holds plain pointers, so it is emptied before the parameters it points to are
    // freed. The check box goes before the parameter it shows.
    m_greying.RemoveAllTargets();
    m_greying.RemoveAllSources();
    m_enabledParams.clear();
    m_useGlobalBox.reset();
    m_useGlobalParam.reset();
}

bool CSkinSettingsPage::Create(IGUIWindow* parent)
{
    if (!CGUIScrollWindow::Create(parent))
    {
        return false;
    }
    BuildContent();
    return true;
}

LRESULT CSkinSettingsPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        // Targets leave the link before their parameters are deleted. The source and the check box
        // stay, so the page can be created again.
        m_greying.RemoveAllTargets();
        m_enabledParams.clear();
        m_layout.reset();
    }
    return CGUIScrollWindow::OnMessage(message, wParam, lParam);
}

void CSkinSettingsPage::BindEnabledToGlobal(IGUIWindow* control)
{
    if (m_useGlobalSkin == nullptr)
    {
        return;
    }
    // Presents the control's enabled state as a parameter the link can set. m_enabledParams owns
    // it; the link only borrows it.
    auto* enabled =
        new TCallbackParam<IGUIWindow, bool>(control, &IBoolValue::GetValue, &IBoolValueSetter::SetValue);
    DescribeSwitch(enabled->GetModifiableInfo());
    m_enabledParams.emplace_back(enabled);
    m_greying.AddTarget(enabled);
}

void CSkinSettingsPage::BuildContent()
{
    const LayoutPlacement centred = SkinPagePlaced(1, 1);
    const LayoutPlacement left = SkinPagePlaced(0, 1);
    m_layout = std::make_unique<CGUIBoxLayout>(CGUIBoxLayout::kColumn, 0, 0, 15, 5, 5);
    // The window is sized after its text has been measured, so that the layout sees the label's
    // real size.
    const auto label = [](CGUIStaticText& text, IGUIWindow* parent)
    {
        text.Create(parent);
        text.GetLabel().AutoSize();
        text.SetSize(text.GetLabel().GetSize());
    };
    if (m_useGlobalBox != nullptr)
    {
        auto* row = new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 0, 0, 5);
        m_useGlobalBox->Create(this);
        m_useGlobalBox->SetSize(SGUISize{13, 13});
        label(m_useGlobalLabel, this);
        row->AddChild(new CWindowCell(m_useGlobalBox.get()), centred, LayoutOwnership::Owned);
        row->AddChild(new CWindowCell(&m_useGlobalLabel), centred, LayoutOwnership::Owned);
        m_layout->AddChild(row, left, LayoutOwnership::Owned);
    }
    auto* column = new CGUIBoxLayout(CGUIBoxLayout::kColumn, 0, 0, 0, 0, 0);
    label(m_pathLabel, this);
    column->AddChild(new CWindowCell(&m_pathLabel), left, LayoutOwnership::Owned);
    auto* row = new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 0, 0, 10);
    m_pathBox.Create(this);
    m_pathBox.SetSize(SGUISize{300, 20});
    m_browse.Create(this);
    m_browse.SetText("Browse...");
    row->AddChild(new CWindowCell(&m_pathBox), centred, LayoutOwnership::Owned);
    row->AddChild(new CWindowCell(&m_browse), centred, LayoutOwnership::Owned);
    column->AddChild(row, left, LayoutOwnership::Owned);
    m_layout->AddChild(column, centred, LayoutOwnership::Owned);
    // The check box and its own label are left out on purpose: they must stay usable while the
    // path is greyed, or the switch could not be turned off again.
    BindEnabledToGlobal(&m_pathLabel);
    BindEnabledToGlobal(&m_pathBox);
    BindEnabledToGlobal(&m_browse);
    m_layout->UpdatePreferredSize();
    m_layout->Arrange(SGUIPoint{0, 0});
}

void CSkinSettingsPage::OnBrowse()
{
    CGUIOpenFileDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    const char* path = m_skinPath.GetValue();
    struct stat status;
    // The dialog starts at the current path only if something exists there; an empty or stale path
    // leaves it without an initial file.
    if (path != nullptr && path[0] != '\0' && ::stat(path, &status) == 0)
    {
        dialog.SetInitialFile(path);
    }
    // Starts as null so that the delete[] below is harmless when the dialog sets nothing. A
    // cancelled dialog leaves the property as it was.
    char* chosen = nullptr;
    if (dialog.Show(this, &chosen))
    {
        m_skinPath.SetValue(chosen);
    }
    delete[] chosen;
}
