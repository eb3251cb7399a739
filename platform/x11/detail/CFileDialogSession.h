#pragma once

// An Open or Save As dialog drawn by the layer: the folder it shows, its
// entries (folders first, then the files the chosen filter lets through), a
// file name field and the filter, Open or Save and Cancel. A click selects an
// entry, a double click or Return opens a folder or takes a file; typing
// goes to the name field; a name that names a folder opens it, any other
// name is the answer (the layer completes and checks it).

#include "platform/x11/detail/CModalSession.h"

namespace x11
{
namespace detail
{

class CFileDialogSession : public CModalSession
{
public:
    bool Open(const wm::FileDialogRequest& request);
    ~CFileDialogSession() override;

protected:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry
    {
        std::string name;
        bool folder = false;
    };

    void ShowFolder(const std::string& folder);
    void Accept();
    void Activate(int index);
    void Select(int index);
    void Paint(HWND hwnd);
    int VisibleRows() const;

    wm::FileDialogRequest m_request;
    HWND m_dialog = nullptr;
    HWND m_previousFocus = nullptr;
    std::string m_folder;
    std::string m_name;
    size_t m_filter = 0;
    std::vector<Entry> m_entries;
    int m_selected = -1;
    int m_scroll = 0;
    int m_pressed = -1;
    // Layout, client coordinates.
    RECT m_up{};
    RECT m_list{};
    RECT m_nameField{};
    RECT m_filterField{};
    RECT m_accept{};
    RECT m_cancel{};
    int m_rowHeight = 18;
};

} // namespace detail
} // namespace x11
