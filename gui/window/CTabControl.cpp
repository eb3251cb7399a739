/*
 * Keeps a native tab control and a list of page windows in step: the tab at index i belongs to
 * m_pages[i], and AddPage appends to both. Selection notifications, reflected by the parent, hide
 * the old page and show the new one. Create has to come before AddPage, because tabs and images
 * are sent to the native handle.
 */
#include "gui/window/CTabControl.h"

#include "gui/draw/IGUIBitmap.h"

CTabControl::CTabControl() = default;

CTabControl::~CTabControl()
{
    if (GetHandle() != nullptr)
    {
        ::SendMessageA(GetHandle(), TCM_DELETEALLITEMS, 0, 0);
    }
    Clear();
}

bool CTabControl::Create(IGUIWindow* parent)
{
    ::InitCommonControls();
    if (!CreateControlWindow(WS_CHILD | WS_TABSTOP, 0, WC_TABCONTROLA, nullptr, 200, 200, parent))
    {
        return false;
    }
    ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    return true;
}

void CTabControl::AddPage(IGUIWindow* page, const IGUIBitmap* image, Ownership ownership)
{
    int imageIndex = -1;
    if (image != nullptr)
    {
        if (m_images == nullptr)
        {
            m_images = ::ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
            ::SendMessageA(GetHandle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
        }
        imageIndex = ::ImageList_Add(m_images, image->GetHandle(), nullptr);
    }
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(page != nullptr ? page->GetText() : "");
    item.iImage = imageIndex;
    ::SendMessageA(GetHandle(), TCM_INSERTITEMA, static_cast<WPARAM>(m_count),
                   reinterpret_cast<LPARAM>(&item));
    m_pages.push_back(SPage{page, ownership});
    // The page must already be in m_pages, since ShowPage checks the index against it. The first
    // page compares 0 with 0 and shows; the second, with tab 0 still selected, compares 0 with 1
    // and hides.
    ShowPage(m_count, ::SendMessageA(GetHandle(), TCM_GETCURSEL, 0, 0) == m_count);
    ++m_count;
}

int32_t CTabControl::GetCurrentPage()
{
    if (GetHandle() == nullptr)
    {
        return -1;
    }
    return static_cast<int32_t>(::SendMessageA(GetHandle(), TCM_GETCURSEL, 0, 0));
}

void CTabControl::Clear()
{
    if (GetHandle() != nullptr)
    {
        ::SendMessageA(GetHandle(), TCM_DELETEALLITEMS, 0, 0);
    }
    m_count = 0;
    if (m_images != nullptr)
    {
        if (GetHandle() != nullptr)
        {
            // The control keeps no handle to a destroyed list.
            ::SendMessageA(GetHandle(), TCM_SETIMAGELIST, 0, 0);
        }
        ::ImageList_Destroy(m_images);
        m_images = nullptr;
    }
    // Swapping the list out first leaves m_pages empty during the deletions, so a ShowPage reached
    // from a page's destruction finds no valid index instead of a deleted window.
    std::vector<SPage> pages;
    pages.swap(m_pages);
    for (const SPage& page : pages)
    {
        if (page.ownership == Ownership::Owned)
        {
            delete page.window;
        }
    }
}

void CTabControl::ShowPage(int32_t index, bool visible)
{
    if (index >= 0 && index < static_cast<int32_t>(m_pages.size()) && m_pages[index].window != nullptr)
    {
        m_pages[index].window->SetVisible(visible);
    }
}

LRESULT CTabControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReflectedNotify && lParam != 0)
    {
        switch (reinterpret_cast<const NMHDR*>(lParam)->code)
        {
        // This arrives before the selection moves, so GetCurrentPage still gives the old tab, and
        // returning 0 permits the change. TCN_SELCHANGE arrives afterwards, when the same call
        // gives the new tab.
        case TCN_SELCHANGING:
            ShowPage(GetCurrentPage(), false);
            return 0;
        case TCN_SELCHANGE:
            ShowPage(GetCurrentPage(), true);
            return 0;
        default:
            break;
        }
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}
