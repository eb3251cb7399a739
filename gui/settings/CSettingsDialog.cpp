/*
 * Builds the settings window over a CSettingsCopies and records how it was closed. The pages edit
 * the copies directly, so the dialog itself has nothing to store: OnOk and OnCancel set the
 * accepted flag and destroy the window, and the caller reads the flag afterwards. The pages, tabs
 * and buttons are members that outlive the window, while the layout is rebuilt with each window
 * and dropped on WM_DESTROY.
 */
#include "gui/settings/CSettingsDialog.h"

#include "gui/draw/CGDIHandle.h"
#include "gui/draw/CGUIResources.h"
#include "gui/settings/CSettingsCopies.h"
#include "gui/settings/CWindowCell.h"
#include "gui/window/CGUIWindowLayout.h"
#include "platform/WinUser.h"

namespace
{
/** The system cursor "application starting" of CGUIResources::LoadSystemCursor. */
constexpr int32_t kAppStartingCursor = 11;

LayoutPlacement DialogPlaced(int32_t hAlign, int32_t vAlign)
{
    LayoutPlacement placement;
    placement.hAlign = hAlign;
    placement.vAlign = vAlign;
    return placement;
}
} // namespace

// Both MIDI pages are constructed even for empty lists; the two flags, fixed here, decide later
// whether BuildContent gives them a window and a tab.
CSettingsDialog::CSettingsDialog(IMIDICCEvent* lastEvent, CSettingsCopies& copies,
                                 IPointerArray<IParamValue>* inputs, IPointerArray<IParamValue>* outputs)
    : m_skinPage(copies.GetSkinPath(), copies.GetUseGlobalSkin()),
      m_inputPage(lastEvent, inputs, &copies.GetInputs(), copies.GetUseGlobalInputs()),
      m_outputPage(lastEvent, outputs, &copies.GetOutputs(), copies.GetUseGlobalOutputs()),
      m_hasInputs(copies.GetInputs().GetCount() > 0), m_hasOutputs(copies.GetOutputs().GetCount() > 0)
{
    m_outputPage.SetOutput(true);
}

CSettingsDialog::~CSettingsDialog()
{
    // The bindings call back into this object, so they go first. Destroying the window here, not
    // in a base destructor, lets WM_DESTROY still reach this class's OnMessage while the tabs and
    // the layout exist.
    m_ok.GetClickNotifier()->RemoveListener(m_okBinding, true);
    m_cancel.GetClickNotifier()->RemoveListener(m_cancelBinding, true);
    if (IsCreated())
    {
        Destroy();
    }
}

void CSettingsDialog::SetEditFocusOrder(EEditFocusOrder order)
{
    m_inputPage.SetEditFocusOrder(order);
    m_outputPage.SetEditFocusOrder(order);
}

bool CSettingsDialog::Create(IGUIWindow* owner)
{
    if (!CreateDialogWindow(owner, 0))
    {
        return false;
    }
    BuildContent();
    return true;
}

LRESULT CSettingsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Escape reaches the dialog from whichever of its controls does not want it (an open list keeps it).
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
    {
        OnCancel();
        return 0;
    }
    // The tabs let go of the pages and the layout's cells drop their window pointers before the
    // base class handles the message.
    if (message == WM_DESTROY)
    {
        m_tabs.Clear();
        m_layout.reset();
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}

void CSettingsDialog::AddPage(IGUIWindow& page, const char* text)
{
    // The page's window is a child of the tab control. At (5, 24) with size 650 by 505 it ends at
    // (655, 529), inside the 660 by 535 that BuildContent gives the tabs; change these numbers
    // together.
    page.Create(&m_tabs);
    page.SetPosition(SGUIPoint{5, 24});
    page.SetText(text);
    page.SetSize(SGUISize{650, 505});
    // The pages are members of the dialog, so the tab control must not delete them.
    m_tabs.AddPage(&page, nullptr, CTabControl::Ownership::NotOwned);
}

void CSettingsDialog::BuildContent()
{
    // Building every row of both mapping pages takes a moment: the application-starting cursor says so until
    // the dialog can be used, then the cursor shown before comes back (none when there was none).
    HCURSOR previousCursor = ::GetCursor();
    // Held until the method returns, which is after the previous cursor is back, so the handle is
    // not released while its cursor is showing.
    std::unique_ptr<CGDIHandle> startingCursor(CGUIResources::LoadSystemCursor(kAppStartingCursor));
    if (startingCursor != nullptr)
    {
        ::SetCursor(static_cast<HCURSOR>(startingCursor->GetHandle()));
    }
    m_layout = std::make_unique<CGUIWindowLayout>(this, 4, 4, 4, CGUIBoxLayout::kColumn);
    m_layout->SetAutoWidth(true);
    m_layout->SetAutoHeight(true);
    m_tabs.Create(this);
    AddPage(m_skinPage, "Skin");
    if (m_hasInputs)
    {
        AddPage(m_inputPage, "MIDI Input");
    }
    if (m_hasOutputs)
    {
        AddPage(m_outputPage, "MIDI Output");
    }
    m_tabs.SetSize(SGUISize{660, 535});
    m_ok.Create(this);
    m_cancel.Create(this);
    m_ok.SetText("Ok");
    m_cancel.SetText("Cancel");
    auto* buttons = new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 2, 2, 5);
    buttons->AddChild(new CWindowCell(&m_ok), DialogPlaced(1, 1), LayoutOwnership::Owned);
    buttons->AddChild(new CWindowCell(&m_cancel), DialogPlaced(1, 1), LayoutOwnership::Owned);
    m_layout->AddChild(new CWindowCell(&m_tabs), DialogPlaced(1, 1), LayoutOwnership::Owned);
    m_layout->AddChild(buttons, DialogPlaced(2, 1), LayoutOwnership::Owned);
    // Arrange works from measured sizes, so measuring comes first, once the tabs and buttons
    // exist.
    m_layout->UpdatePreferredSize();
    m_layout->Arrange(GetPosition());
    // The buttons outlive the window, so a second Create must not bind them again, or one click
    // would call the handler twice.
    if (m_okBinding == nullptr)
    {
        m_okBinding = BindMemberCallback(this, m_ok.GetClickNotifier(), &CSettingsDialog::OnOk);
        m_cancelBinding = BindMemberCallback(this, m_cancel.GetClickNotifier(), &CSettingsDialog::OnCancel);
    }
    ::SetCursor(previousCursor);
}

void CSettingsDialog::OnOk()
{
    // Set before Destroy, so that the result is already right for whatever runs while the window
    // goes down.
    m_accepted = true;
    Destroy();
}

void CSettingsDialog::OnCancel()
{
    m_accepted = false;
    Destroy();
}
