#pragma once

#include "gui/window/CGUIMessageWindow.h"
#include "platform/CommCtrl.h"

#include <vector>

class IGUIBitmap;

/**
 * The tab control of the settings window (the system "SysTabControl32",
 * subclassed): one tab per page window, labelled with the page's text,
 * showing the page of the selected tab and hiding the others. Its parent
 * must be a toolkit window, which reflects the control's WM_NOTIFY to it.
 * Pages are created by the owner as children of the control; owned pages
 * are deleted by Clear and the destructor. GUI thread only.
 */
class CTabControl : public CGUIMessageWindow
{
public:
    /** Whether the control deletes a page (Clear and its destructor) or leaves it to its owner. */
    enum class Ownership : int32_t
    {
        NotOwned = 0,
        Owned = 1,
    };

    CTabControl();
    ~CTabControl() override;

    /** A 200 × 200 tab control with the default GUI font. */
    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    /**
     * Adds a tab for the page at the end; an image (copied into the
     * control's image list of 16 × 16 images) is shown before its label.
     * Only the page of the selected tab stays visible, so the first page
     * added shows and the later ones hide.
     */
    void AddPage(IGUIWindow* page, const IGUIBitmap* image, Ownership ownership);
    /** The selected tab, -1 without native window. */
    int32_t GetCurrentPage();
    /** Removes the tabs and the image list and deletes the owned pages. */
    void Clear();
    int32_t GetPageCount() const { return m_count; }

private:
    struct SPage
    {
        IGUIWindow* window;
        Ownership ownership;
    };

    void ShowPage(int32_t index, bool visible);

    int32_t m_count = 0;
    HIMAGELIST m_images = nullptr;
    std::vector<SPage> m_pages;
};
