#include "gui/widgets/CValueEditBox.h"

#include "core/TMemberCallback.h"
#include "gui/window/CGUIBoxLayout.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinGdi.h"
#include "platform/WinUserControls.h"

#include <cstring>

CValueEditBox::CValueEditBox(IParam* parameter, const SValueEditBoxRules& rules)
    : m_parameter(parameter), m_rules(rules), m_edit(parameter),
      m_unit(false, dynamic_cast<INonModifiableParam*>(parameter))
{
    m_edit.SetFocusOrder(m_rules.editFocus);
    // Opaque on the window's own colour: the box has no drawn background for a transparent label to show.
    m_unit.GetLabel().SetBackgroundColor(SRGBColor::FromCOLORREF(::GetSysColor(COLOR_WINDOW)));
}

CValueEditBox::~CValueEditBox()
{
    Unsubscribe();
}

void CValueEditBox::Unsubscribe()
{
    if (m_focusSubscription != nullptr)
    {
        m_edit.GetFocusNotifier()->RemoveListener(m_focusSubscription, true);
    }
    if (m_enterSubscription != nullptr)
    {
        m_edit.GetEnterNotifier()->RemoveListener(m_enterSubscription, true);
    }
}

bool CValueEditBox::Create(IGUIWindow* parent)
{
    if (!CreateFrameWindow(parent, 0, WS_EX_TOOLWINDOW))
    {
        return false;
    }
    Unsubscribe();
    const IParamInfo* info = m_parameter != nullptr ? m_parameter->GetInfo() : nullptr;
    SetText(info != nullptr ? info->GetName() : "");

    CParamTextEntry& entry = m_edit.GetEntry();
    entry.SetTemplate("{value}");
    if (info != nullptr && info->GetType() == ParamTypeReal)
    {
        entry.SetNumberFormat("%f");
    }
    m_edit.Create(this);
    const size_t length = std::strlen(m_edit.GetText());
    if (length > 0)
    {
        ::SendMessageA(m_edit.GetHandle(), EM_SETSEL, 0, static_cast<LPARAM>(length));
    }

    m_unit.GetFormatter().SetTemplate("{unit}");
    m_unit.GetLabel().SetAutoWidth(true);
    m_unit.GetLabel().SetAutoHeight(true);
    m_unit.GetLabel().AutoSize();
    m_unit.SetVisible(true);
    m_unit.Create(this);

    // The edit box and the unit in a row, centred on each other.
    const auto windowLayout = [this](IGUIWindow* window, int32_t spacing)
    {
        auto layout = std::make_unique<CGUIWindowLayout>(window, 0, 0, spacing, CGUIBoxLayout::kRow);
        layout->SetSizing(m_rules.layout);
        return layout;
    };
    m_layout = windowLayout(this, 2);
    m_layout->SetAutoWidth(true);
    m_layout->SetAutoHeight(true);
    auto* row = new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 4, 4, 4);
    LayoutPlacement centred;
    centred.hAlign = 1;
    centred.vAlign = 1;
    row->AddChild(windowLayout(&m_edit, 0).release(), centred, LayoutOwnership::Owned);
    row->AddChild(windowLayout(&m_unit, 0).release(), centred, LayoutOwnership::Owned);
    m_layout->AddChild(row, centred, LayoutOwnership::Owned);
    m_layout->Update(GetScreenPosition());

    m_edit.SetFocus(true);
    m_focusSubscription =
        BindMemberCallback(this, m_edit.GetFocusNotifier(), &CValueEditBox::OnEditFocusChanged);
    m_enterSubscription = BindMemberCallback(this, m_edit.GetEnterNotifier(), &CValueEditBox::OnEnter);
    return true;
}

LRESULT CValueEditBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The edit field passes Escape up. Its text goes back to the value first, so that the commit as the
    // field loses the focus finds nothing to set and only ends the gesture.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE && m_edit.IsCreated())
    {
        m_edit.Redraw();
        Destroy();
        return 0;
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}

void CValueEditBox::OnEditFocusChanged()
{
    // The edit box commits its text as the focus leaves it; the box is done then.
    if (!m_edit.HasFocus())
    {
        Destroy();
    }
}

void CValueEditBox::OnEnter()
{
    Destroy();
}
