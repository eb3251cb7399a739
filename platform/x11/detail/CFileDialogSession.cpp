/*
 * Runs a file picker in one popup window. Open picks a starting folder, computes the layout and
 * creates the window; from then on OnMessage turns clicks and keys into a selection, a folder
 * change or an answer. ShowFolder fills m_entries and resets selection and scroll with them, so an
 * index must not be kept across it. A taken file, the accept button and Return meet in Accept,
 * which shows another folder or finishes with a path; cancelling finishes with a default
 * ModalAnswer. Paint and the hit tests share the rectangles set in Open.
 */
#include "platform/x11/detail/CFileDialogSession.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace x11
{
namespace detail
{

namespace
{

constexpr int kWidth = 520;
constexpr int kHeight = 380;
constexpr int kMargin = 10;
constexpr int kFieldHeight = 22;
constexpr int kButtonWidth = 75;
constexpr int kLabelWidth = 80;
// What m_pressed holds between button down and button up; -1, outside this enum, stands for no
// button.
enum Part
{
    kUp = 0,
    kAccept = 1,
    kCancel = 2,
};

// stat follows symbolic links, so a link to a folder counts as one; a missing or unreachable path
// fails the call and counts as no folder.
bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An absolute name replaces the folder, which lets a full path be typed in the name field.
// Otherwise one slash joins the two: "/home" and "a" give "/home/a", "/" and "a" give "/a".
std::string Joined(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name[0] == '/')
    {
        return name;
    }
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
}

/** The folder itself for "." and "..", without trailing slashes. */
std::string Normalised(const std::string& path)
{
    // Works on the text alone: "/home/a/../b" leaves the parts "home" and "b", hence "/home/b".
    // Links are not resolved, so going up from a linked folder leads to the parent named in the
    // path.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            // Going up from the root stays at the root; pop_back on an empty vector would be
            // undefined.
            if (!parts.empty())
            {
                parts.pop_back();
            }
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
    {
        result += "/" + part;
    }
    return result.empty() ? "/" : result;
}

// Tries a list such as "*.wav;*.aif" one pattern at a time; the first match decides. No patterns
// at all let every name through, while an empty piece between two semicolons matches nothing.
bool Matches(const std::string& name, const std::string& patterns)
{
    if (patterns.empty())
    {
        return true;
    }
    size_t start = 0;
    while (start <= patterns.size())
    {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
        {
            end = patterns.size();
        }
        std::string pattern = patterns.substr(start, end - start);
        // As on Windows: "*.*" is every file, and names match whatever their case.
        if (pattern == "*.*")
        {
            // Taken literally, "*.*" would ask for a dot and lose a file such as "README".
            pattern = "*";
        }
        if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The cast matters: tolower is undefined for the negative values a plain char can have with UTF-8
// bytes. Names that differ in ASCII case alone count as equal, so their order among themselves is
// not fixed.
bool LessByName(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return std::tolower(static_cast<unsigned char>(x)) <
                                                   std::tolower(static_cast<unsigned char>(y));
                                        });
}

} // namespace

// The focus goes back to the window that had it before Open, provided that window still exists: it
// may have been destroyed while the dialog was up.
CFileDialogSession::~CFileDialogSession()
{
    Close();
    if (m_previousFocus != nullptr && IsWindow(m_previousFocus))
    {
        SetFocus(m_previousFocus);
    }
}

bool CFileDialogSession::Open(const wm::FileDialogRequest& request)
{
    m_request = request;
    // The request counts filters from 1, m_filter from 0. With three filters, 2 becomes 1, while 0
    // or 4 falls back to the first.
    if (!request.filters.empty())
    {
        m_filter = request.filterIndex >= 1 && request.filterIndex <= request.filters.size()
                       ? request.filterIndex - 1
                       : 0;
    }
    // The starting folder is the requested one, else the folder part of the initial file, else the
    // working directory, else "/". The name field gets just the last part: "/music/take.wav" gives
    // "take.wav".
    std::string folder = request.initialFolder;
    const size_t slash = request.initialFile.rfind('/');
    m_name = slash == std::string::npos ? request.initialFile : request.initialFile.substr(slash + 1);
    if (folder.empty() && slash != std::string::npos)
    {
        // The slash is kept so that "/take.wav" gives "/" and not an empty folder.
        folder = request.initialFile.substr(0, slash + 1);
    }
    if (folder.empty() || !IsFolder(folder))
    {
        char current[PATH_MAX];
        folder = getcwd(current, sizeof current) != nullptr ? std::string(current) : std::string("/");
    }

    m_rowHeight = Measure("Ag").cy + 4;
    // The lower rows are placed from the bottom up and the list takes what is left. With the sizes
    // above, the filter field spans 348 to 370 vertically, the name field 318 to 340 and the list
    // 40 to 308.
    const int top = kMargin;
    m_up = RECT{kWidth - kMargin - 40, top, kWidth - kMargin, top + kFieldHeight};
    const int bottom = kHeight - kMargin;
    m_filterField =
        RECT{kMargin + kLabelWidth, bottom - kFieldHeight, kWidth - 2 * kMargin - kButtonWidth, bottom};
    m_cancel = RECT{kWidth - kMargin - kButtonWidth, bottom - kFieldHeight, kWidth - kMargin, bottom};
    m_nameField = RECT{kMargin + kLabelWidth, m_filterField.top - 8 - kFieldHeight, m_filterField.right,
                       m_filterField.top - 8};
    m_accept = RECT{m_cancel.left, m_nameField.top, m_cancel.right, m_nameField.bottom};
    m_list = RECT{kMargin, top + kFieldHeight + 8, kWidth - kMargin, m_nameField.top - 10};

    // Must be read before SetFocus below gives the focus to the dialog, or the destructor would
    // have nothing to give it back to.
    m_previousFocus = GetFocus();
    m_dialog = CreateSessionWindow(
        0, WS_POPUP | WS_CAPTION | WS_SYSMENU, Centred(request.owner, SIZE{kWidth, kHeight}),
        request.owner != nullptr ? TopLevelOf(request.owner) : nullptr, request.title.c_str());
    if (m_dialog == nullptr)
    {
        return false;
    }
    ShowFolder(folder);
    ShowWindow(m_dialog, SW_SHOW);
    SetFocus(m_dialog);
    return true;
}

// The argument may be m_folder itself, as when the filter changes; it is read once, before
// m_folder is assigned. A folder that cannot be opened shows as an empty list. The name field is
// left alone.
void CFileDialogSession::ShowFolder(const std::string& folder)
{
    m_folder = Normalised(folder);
    m_entries.clear();
    m_selected = -1;
    m_scroll = 0;
    const std::string patterns =
        m_filter < m_request.filters.size() ? m_request.filters[m_filter].pattern : "";
    if (DIR* directory = opendir(m_folder.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            // Hidden entries stay hidden, as a desktop's dialogs keep them.
            if (name.empty() || name[0] == '.')
            {
                continue;
            }
            // Folders skip the filter, or "*.wav" would leave no way into them.
            const bool folder = IsFolder(Joined(m_folder, name));
            if (folder || Matches(name, patterns))
            {
                m_entries.push_back(Entry{name, folder});
            }
        }
        closedir(directory);
    }
    // Where just one of the two is a folder, it comes first, so folder "b" stands before file
    // "A.txt"; otherwise the names decide.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b)
              { return a.folder != b.folder ? a.folder : LessByName(a.name, b.name); });
    InvalidateRect(m_dialog, nullptr, FALSE);
}

// Counts whole rows between the two frame lines: a list 268 high with rows of 18 gives 266 / 18 =
// 14. At least 1, so that paging still moves the selection.
int CFileDialogSession::VisibleRows() const
{
    return std::max(1, static_cast<int>(m_list.bottom - m_list.top - 2) / m_rowHeight);
}

// Callers may pass an index out of range, since it is clamped: with nothing selected (-1), Down
// asks for 0 and Up for -2, and both select the first entry. An empty list must return early
// because clamp needs a range that is not reversed.
void CFileDialogSession::Select(int index)
{
    if (m_entries.empty())
    {
        return;
    }
    m_selected = std::clamp(index, 0, static_cast<int>(m_entries.size()) - 1);
    // Scrolls just far enough to show the entry: with 14 rows and scroll 0, selecting 14 sets
    // scroll to 1.
    if (m_selected < m_scroll)
    {
        m_scroll = m_selected;
    }
    else if (m_selected >= m_scroll + VisibleRows())
    {
        m_scroll = m_selected - VisibleRows() + 1;
    }
    // Selecting a folder keeps the name, so one typed for saving survives browsing.
    if (!m_entries[static_cast<size_t>(m_selected)].folder)
    {
        m_name = m_entries[static_cast<size_t>(m_selected)].name;
    }
    InvalidateRect(m_dialog, nullptr, FALSE);
}

// Unlike Select, ignores an index outside the list, so a double click below the last entry takes
// nothing.
void CFileDialogSession::Activate(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
    {
        return;
    }
    const Entry entry = m_entries[static_cast<size_t>(index)];
    if (entry.folder)
    {
        ShowFolder(Joined(m_folder, entry.name));
        return;
    }
    m_name = entry.name;
    Accept();
}

// A name in the field goes before the selection; a selected folder counts when the field is empty.
// Activate comes back here just for files, whose names are not empty, so the two do not call each
// other endlessly.
void CFileDialogSession::Accept()
{
    if (m_name.empty())
    {
        if (m_selected >= 0 && m_entries[static_cast<size_t>(m_selected)].folder)
        {
            Activate(m_selected);
        }
        return;
    }
    const std::string path = Joined(m_folder, m_name);
    if (IsFolder(path))
    {
        // Cleared so that the next Return does not look for the same name inside the folder just
        // opened.
        m_name.clear();
        ShowFolder(path);
        return;
    }
    wm::ModalAnswer answer;
    // The path goes out as joined, not normalised: "../a.wav" typed in "/music" answers
    // "/music/../a.wav".
    answer.path = path;
    Finish(answer);
}

void CFileDialogSession::Paint(HWND hwnd)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    // Covers the whole client area, which WM_ERASEBKGND leaves to this method.
    Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ previous = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // DT_NOPREFIX draws an ampersand in a file name as it is instead of underlining the next
    // letter.
    const UINT line = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

    RECT folder{kMargin, m_up.top, m_up.left - 8, m_up.bottom};
    DrawTextA(dc, m_folder.c_str(), static_cast<int>(m_folder.size()), &folder, line);
    DrawButton(dc, m_up, "Up", m_pressed == kUp, false);

    Fill(dc, m_list, GetSysColor(COLOR_WINDOW));
    Frame(dc, m_list, GetSysColor(COLOR_BTNSHADOW));
    const int rows = VisibleRows();
    for (int row = 0; row < rows && m_scroll + row < static_cast<int>(m_entries.size()); ++row)
    {
        const int index = m_scroll + row;
        const Entry& entry = m_entries[static_cast<size_t>(index)];
        // The mouse handling inverts this formula: with the list's top at 40 and rows of 18, row 2
        // covers 77 to 95, and a click at 80 gives (80 - 40 - 1) / 18 = 2.
        RECT rect{m_list.left + 1, m_list.top + 1 + row * m_rowHeight, m_list.right - 1,
                  m_list.top + 1 + (row + 1) * m_rowHeight};
        if (index == m_selected)
        {
            Fill(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc,
                     index == m_selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        // The slash marks a folder on screen; the entry's name has none.
        const std::string text = entry.folder ? entry.name + "/" : entry.name;
        rect.left += 6;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, line);
    }

    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT label{kMargin, m_nameField.top, m_nameField.left - 4, m_nameField.bottom};
    DrawTextA(dc, "File name:", -1, &label, line);
    Fill(dc, m_nameField, GetSysColor(COLOR_WINDOW));
    Frame(dc, m_nameField, GetSysColor(COLOR_BTNSHADOW));
    RECT name{m_nameField.left + 4, m_nameField.top, m_nameField.right - 4, m_nameField.bottom};
    DrawTextA(dc, m_name.c_str(), static_cast<int>(m_name.size()), &name, line);
    // The caret after the text.
    const int caret = std::min<int>(name.left + Measure(m_name).cx + 1, name.right);
    // A name too long for the field leaves the caret at the right edge of its text area.
    Fill(dc, RECT{caret, m_nameField.top + 4, caret + 1, m_nameField.bottom - 4},
         GetSysColor(COLOR_WINDOWTEXT));

    label = RECT{kMargin, m_filterField.top, m_filterField.left - 4, m_filterField.bottom};
    DrawTextA(dc, "Files of type:", -1, &label, line);
    const std::string filter = m_filter < m_request.filters.size() ? m_request.filters[m_filter].name : "";
    DrawButton(dc, m_filterField, filter, false, false);

    DrawButton(dc, m_accept, m_request.kind == wm::FileDialogKind::Save ? "Save" : "Open",
               m_pressed == kAccept, true);
    DrawButton(dc, m_cancel, "Cancel", m_pressed == kCancel, false);
    // The dialog's font leaves the device context before EndPaint gives the context up.
    SelectObject(dc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT CFileDialogSession::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message)
    {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Tells the system the background is done, which avoids a flicker before Paint fills it.
        return 1;
    case WM_LBUTTONDOWN:
        // A button is just remembered here and acts on release, so dragging off it before letting
        // go cancels the press. The list and the filter act at once.
        m_pressed = PtInRect(&m_up, point)       ? kUp
                    : PtInRect(&m_accept, point) ? kAccept
                    : PtInRect(&m_cancel, point) ? kCancel
                                                 : -1;
        if (PtInRect(&m_list, point))
        {
            Select(m_scroll + (point.y - m_list.top - 1) / m_rowHeight);
        }
        else if (PtInRect(&m_filterField, point) && !m_request.filters.empty())
        {
            // Each click takes the next filter and wraps after the last. The test for empty
            // filters above also keeps this from dividing by zero.
            m_filter = (m_filter + 1) % m_request.filters.size();
            ShowFolder(m_folder);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (PtInRect(&m_list, point))
        {
            Activate(m_scroll + (point.y - m_list.top - 1) / m_rowHeight);
        }
        return 0;
    case WM_LBUTTONUP:
    {
        const int pressed = m_pressed;
        // The press is cleared and the repaint asked for before the action, which may list another
        // folder or finish the dialog.
        m_pressed = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (pressed == kUp && PtInRect(&m_up, point))
        {
            // Normalised takes the step up: "/music/takes/.." becomes "/music", and "//.." stays
            // "/".
            ShowFolder(m_folder + "/..");
        }
        else if (pressed == kAccept && PtInRect(&m_accept, point))
        {
            Accept();
        }
        else if (pressed == kCancel && PtInRect(&m_cancel, point))
        {
            Finish(wm::ModalAnswer{});
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
    {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // The furthest scroll still fills the list: 20 entries in 14 rows give 6. Three rows a
        // notch, and the selection stays where it is.
        const int last = std::max(0, static_cast<int>(m_entries.size()) - VisibleRows());
        m_scroll = std::clamp(m_scroll - 3 * notches, 0, last);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam)
        {
        case VK_RETURN:
            Accept();
            break;
        case VK_ESCAPE:
            Finish(wm::ModalAnswer{});
            break;
        case VK_DOWN:
            Select(m_selected + 1);
            break;
        case VK_UP:
            Select(m_selected - 1);
            break;
        case VK_NEXT:
            Select(m_selected + VisibleRows());
            break;
        case VK_PRIOR:
            Select(m_selected - VisibleRows());
            break;
        case VK_BACK:
            // One character, which may be several bytes of UTF-8.
            while (!m_name.empty())
            {
                const auto byte = static_cast<unsigned char>(m_name.back());
                m_name.pop_back();
                // Bytes whose top two bits are 10 continue a character. For "é", C3 A9, the loop
                // drops A9, goes on, drops C3 and stops.
                if ((byte & 0xC0) != 0x80)
                {
                    break;
                }
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
        }
        return 0;
    case WM_CHAR:
    {
        // Text comes a byte at a time. Backspace, Return and Escape lie below 0x20 and are dropped
        // here, having been handled as WM_KEYDOWN.
        const auto byte = static_cast<unsigned char>(wParam);
        // Printable characters and the bytes of UTF-8 sequences; '/' lets a path be typed.
        if (byte >= 0x20 && byte != 0x7F)
        {
            m_name += static_cast<char>(byte);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_CLOSE:
        Finish(wm::ModalAnswer{});
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace detail
} // namespace x11
