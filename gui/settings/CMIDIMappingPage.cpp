/*
 * Builds the controls that show a mapping table and places them in a scrollable child window.
 * Create makes the native window and then BuildContent, which builds the table first, because each
 * control is constructed over one of its parameters. The small factory methods create a control,
 * size it, and bind its enabled state to the use-global switch where it edits a value. m_windows
 * owns the controls, while the layout tree owns only the cells that position them. Release undoes
 * it all, from WM_DESTROY, from the destructor and before a rebuild.
 */
#include "gui/settings/CMIDIMappingPage.h"

#include "gui/draw/CGDIHandle.h"
#include "gui/draw/CGUIResources.h"
#include "gui/settings/CWindowCell.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CParamCheckBox.h"
#include "gui/widgets/CParamComboBox.h"
#include "gui/widgets/CParamEditBox.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/window/CGUIBoxLayout.h"
#include "gui/window/CGUICursor.h"
#include "gui/window/CGUITableLayout.h"
#include "params/IParamValue.h"
#include "platform/WinUserControls.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace
{
// Every table row must add exactly this many cells, blanks included, or the following cells land
// in the wrong columns.
constexpr int32_t kColumns = 11;
/** The vertical resize cursor among CGUIResources::LoadSystemCursor's, which the range texts show. */
constexpr int32_t kVerticalResizeCursor = 7;

LayoutPlacement Placed(int32_t hAlign, int32_t vAlign)
{
    LayoutPlacement placement;
    placement.hAlign = hAlign;
    placement.vAlign = vAlign;
    return placement;
}

const LayoutPlacement kCentred = Placed(1, 1);
const LayoutPlacement kLeft = Placed(0, 1);
const LayoutPlacement kHeader = Placed(1, 0);

// Takes up a column in a row that has nothing to show there. The caller hands it to the layout as
// Owned.
IGUILayoutItem* EmptyCell()
{
    return new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 0, 0, 0);
}
} // namespace

CMIDIMappingPage::CMIDIMappingPage(IMIDICCEvent* lastEvent, IPointerArray<IParamValue>* descriptions,
                                   IMIDICCSettingArray* mappings, CBoolProperty* useGlobal)
    : m_lastEvent(lastEvent), m_descriptions(descriptions), m_mappings(mappings), m_useGlobal(useGlobal)
{
    SetLineSteps(5, 20);
}

CMIDIMappingPage::~CMIDIMappingPage()
{
    // Left to themselves the members would go in reverse order of declaration, the windows ahead
    // of the layout whose cells refer to them. Once this destructor has finished, a WM_DESTROY can
    // no longer reach this class's OnMessage either.
    Release();
}

bool CMIDIMappingPage::Create(IGUIWindow* parent)
{
    // The base window has to exist first: BuildContent makes m_content its child and changes the
    // style of its handle.
    if (!CGUIScrollWindow::Create(parent))
    {
        return false;
    }
    BuildContent();
    return true;
}

LRESULT CMIDIMappingPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends WM_DESTROY to a parent before its children are destroyed, so the controls are
    // released while their native windows still exist. The base class still gets the message
    // afterwards.
    if (message == WM_DESTROY)
    {
        Release();
    }
    return CGUIScrollWindow::OnMessage(message, wParam, lParam);
}

// Takes ownership before creating the native window, whose parent is m_content; m_content must
// therefore be created already. Anything that needs a native handle has to come after this call.
template <class W> W* CMIDIMappingPage::Add(W* window)
{
    m_windows.emplace_back(window);
    window->Create(&m_content);
    return window;
}

// The caller passes the new cell on as Owned, while the window inside it stays with m_windows.
IGUILayoutItem* CMIDIMappingPage::Cell(IGUIWindow* window)
{
    return new CWindowCell(window);
}

// A weight of 0 keeps the font's own weight. Text and font are set before AutoSize, so the
// measured size, which becomes the window's size, fits the final look.
IGUIWindow* CMIDIMappingPage::Label(const char* text, int32_t weight, bool italic)
{
    auto* label = new CGUIStaticText(false);
    label->SetText(text);
    if (weight != 0)
    {
        label->GetLabel().GetFont().SetWeight(weight);
    }
    label->GetLabel().GetFont().SetItalic(italic);
    Add(label);
    label->GetLabel().AutoSize();
    label->SetSize(label->GetLabel().GetSize());
    return label;
}

// The template shows the bare value without a unit, as channel and controller numbers have none.
IGUIWindow* CMIDIMappingPage::EditBox(IParam* parameter)
{
    auto* box = new CParamEditBox(parameter);
    box->SetFocusOrder(m_editFocus);
    box->GetEntry().SetTemplate("{value}");
    Add(box);
    box->SetSize(SGUISize{30, 20});
    m_table->BindEnabledToGlobal<IGUIWindow>(box);
    return box;
}

IGUIWindow* CMIDIMappingPage::CheckBox(IParam* parameter, bool learn)
{
    auto* box = new CParamCheckBox(parameter);
    Add(box);
    if (learn)
    {
        // The style can change only once the native window exists. BS_PUSHLIKE makes the check box
        // look like a button that stays pressed while checked, which shows that the row is
        // learning.
        HWND handle = box->GetHandle();
        ::SetWindowLongA(handle, GWL_STYLE, ::GetWindowLongA(handle, GWL_STYLE) | BS_PUSHLIKE);
        ::SetWindowTextA(handle, "Learn");
        box->SetSize(SGUISize{55, 22});
    }
    else
    {
        box->SetSize(SGUISize{13, 13});
    }
    m_table->BindEnabledToGlobal<IGUIWindow>(box);
    return box;
}

IGUIWindow* CMIDIMappingPage::ResponseList(IParam* parameter, bool parameterRow)
{
    auto* list = new CParamComboBox(parameter);
    list->GetFont().SetHeight(13);
    list->GetFont().SetWeight(400);
    // Height and weight are set before the font's handle is fetched, and WM_SETFONT needs the
    // created window. Its last argument of 0 asks for no immediate redraw.
    Add(list);
    ::SendMessageA(list->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(list->GetFont().GetHandle()), 0);
    if (parameterRow)
    {
        // Room for the items, reserved once rather than grown item by item in every row.
        ::SendMessageA(list->GetHandle(), CB_INITSTORAGE, std::size(CMIDIMappingTable::kResponseNames),
                       2 * std::strlen(CMIDIMappingTable::kResponseNames[0]));
    }
    // The names go in by curve number, from 0 for "Fast 5" to 12 for "Slow 5", the same range the
    // response parameter has.
    for (const char* name : CMIDIMappingTable::kResponseNames)
    {
        ::SendMessageA(list->GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    list->SetSize(SGUISize{70, 10});
    m_table->BindEnabledToGlobal<IGUIWindow>(list);
    return list;
}

IGUIWindow* CMIDIMappingPage::RangeText(IParam* parameter)
{
    auto* text = new CParamTextControl(parameter);
    text->GetFormatter().SetTemplate("{value} {unit}");
    text->GetFormatter().SetSIPrefixes(true);
    STextFormat& format = text->GetLabel().GetFormat();
    format.flags = STextFormat::SINGLE_LINE;
    format.vertical = STextFormat::VCENTER;
    format.horizontal = STextFormat::RIGHT;
    text->SetPixelRange(100.0f);
    // If no cursor could be loaded, the text keeps the one it has.
    std::unique_ptr<CGDIHandle> cursor(CGUIResources::LoadSystemCursor(kVerticalResizeCursor));
    if (cursor != nullptr)
    {
        const CGUICursor shown(static_cast<HCURSOR>(cursor->GetHandle()));
        text->SetCursor(&shown);
    }
    Add(text);
    text->SetSize(SGUISize{55, 14});
    m_table->BindEnabledToGlobal<IGUIWindow>(text);
    return text;
}

void CMIDIMappingPage::BuildContent()
{
    // Lets the content be built again without leaving earlier controls or parameters behind.
    Release();
    m_table =
        std::make_unique<CMIDIMappingTable>(m_lastEvent, m_descriptions, m_mappings, m_output, m_useGlobal);
    m_table->Build();
    m_content.Create(this);

    m_layout = std::make_unique<CGUIBoxLayout>(CGUIBoxLayout::kColumn, 0, 0, 15, 5, 15);
    // This check box is made directly rather than through CheckBox, which would bind it to the
    // switch it edits: turning the switch on would then disable the only control here that can
    // turn it off. Without a switch the row is left out.
    if (m_useGlobal != nullptr)
    {
        auto* row = new CGUIBoxLayout(CGUIBoxLayout::kRow, 0, 0, 0, 0, 5);
        auto* box = new CParamCheckBox(m_table->GetUseGlobal());
        Add(box);
        box->SetSize(SGUISize{13, 13});
        row->AddChild(Cell(box), kCentred, LayoutOwnership::Owned);
        row->AddChild(Cell(Label("Use global setting", 0, false)), kCentred, LayoutOwnership::Owned);
        m_layout->AddChild(row, kLeft, LayoutOwnership::Owned);
    }

    auto* table = new CGUITableLayout(0, 0, 0, 0, 10, 5);
    m_layout->AddChild(table, kCentred, LayoutOwnership::Owned);
    // Stacks a bold title over its value range in normal weight, as one header cell.
    const auto twoLines = [this](const char* title, const char* range)
    {
        auto* column = new CGUIBoxLayout(CGUIBoxLayout::kColumn, 0, 0, 0, 0, 0);
        column->AddChild(Cell(Label(title, 700, false)), kCentred, LayoutOwnership::Owned);
        column->AddChild(Cell(Label(range, 0, false)), kCentred, LayoutOwnership::Owned);
        return column;
    };
    table->AddRow(-1.0f, -1);
    table->AddChild(Cell(Label("Parameter Name", 700, false)), kHeader, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    // The range shown must agree with the minimum channel that CMIDIMappingTable gives its channel
    // parameters: 1 for output, 0 for input.
    table->AddChild(twoLines("Channel", m_output ? "(1-16)" : "(0-16)"), kHeader, LayoutOwnership::Owned);
    table->AddChild(twoLines("CC", "(0-127)"), kHeader, LayoutOwnership::Owned);
    table->AddChild(Cell(Label("Enabled", 700, false)), kHeader, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(Cell(Label("Response", 700, false)), kHeader, LayoutOwnership::Owned);
    table->AddChild(Cell(Label("Min", 700, false)), kHeader, LayoutOwnership::Owned);
    table->AddChild(Cell(Label("Max", 700, false)), kHeader, LayoutOwnership::Owned);

    // Sets the "All Parameters " row apart from the header above and the mapping rows below.
    const auto emptyRow = [&]
    {
        table->AddRow(-1.0f, -1);
        for (int32_t i = 0; i < kColumns; ++i)
        {
            table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
        }
    };
    emptyRow();
    table->AddRow(-1.0f, -1);
    table->AddChild(Cell(Label("All Parameters ", 0, true)), kLeft, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(Cell(EditBox(m_table->GetAllChannel())), kCentred, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(Cell(CheckBox(m_table->GetAllEnabled(), false)), kCentred, LayoutOwnership::Owned);
    // These three blanks stand under the headers without titles; the first of them is the column
    // where mapping rows have their Learn button.
    for (int32_t i = 0; i < 3; ++i)
    {
        table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    }
    table->AddChild(Cell(ResponseList(m_table->GetAllResponse(), false)), kCentred, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
    emptyRow();

    // The table has already stopped at the shorter of its two lists and at the first null entry,
    // so each row here has a description.
    for (int32_t i = 0; i < m_table->GetRowCount(); ++i)
    {
        const CMIDIMappingTable::Row& row = m_table->GetRow(i);
        table->AddRow(-1.0f, -1);
        table->AddChild(Cell(Label(row.description->GetInfo()->GetName(), 0, false)), kLeft,
                        LayoutOwnership::Owned);
        table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(EditBox(row.channel)), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(EditBox(row.number)), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(CheckBox(row.enabled, false)), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(CheckBox(row.learn, true)), kCentred, LayoutOwnership::Owned);
        table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
        table->AddChild(EmptyCell(), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(ResponseList(row.response, true)), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(RangeText(row.minimum)), kCentred, LayoutOwnership::Owned);
        table->AddChild(Cell(RangeText(row.maximum)), kCentred, LayoutOwnership::Owned);
    }

    // Preferred sizes must be known before the cells are arranged, and only the arranged layout
    // gives the size that both the content window and the scroll extent take.
    m_layout->UpdatePreferredSize();
    m_layout->Arrange(SGUIPoint{0, 0});
    const SGUISize size = m_layout->GetSize();
    m_content.SetSize(size);
    SetContentSize(size);
    HWND handle = GetHandle();
    ::SetWindowLongA(handle, GWL_STYLE, ::GetWindowLongA(handle, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
}

// May run repeatedly: resetting or clearing empty members does nothing, and m_content is destroyed
// only if it was created.
void CMIDIMappingPage::Release()
{
    // The controls go before the parameters they show; the table's links and parameters after them.
    m_layout.reset();
    m_windows.clear();
    m_table.reset();
    if (m_content.IsCreated())
    {
        m_content.Destroy();
    }
}
