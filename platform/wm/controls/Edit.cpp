// "Edit": the single-line edit control. The text lives in the window record
// (WM_SETTEXT and WM_GETTEXT as for any window); the control keeps the
// selection as an anchor and a caret, byte offsets that always fall between
// two UTF-8 characters, and a horizontal scroll in pixels. The caret is
// drawn steadily while the control has the focus and nothing is selected.

#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/TextEncoding.h"

#include <algorithm>

using namespace wm::detail;

namespace
{

/** Space between the client edge and the text, each side. */
constexpr int kMargin = 2;

// What has to last from one message to the next; CEdit objects live only for a single call.
struct EditData : ControlData
{
    // The fixed end of the selection. It may lie after the caret, and equals it when nothing is
    // selected.
    size_t anchor = 0;
    // The moving end of the selection, and the place where typed text goes.
    size_t caret = 0;
    // Pixels of text hidden to the left of the field; it depends on the font, so a font change has
    // to recompute it.
    int scroll = 0;
    // True from a press until the release or the loss of the mouse; Drag does nothing without it.
    bool selecting = false;
};

// Steps over one whole character: in "aéb", where é takes bytes 1 and 2, offset 1 gives 3. At or
// past the end it gives the text's size, so callers needn't check first.
size_t NextBoundary(const std::string& text, size_t offset)
{
    if (offset >= text.size())
    {
        return text.size();
    }
    size_t used = 1;
    DecodeCharacter(text.data() + offset, text.size() - offset, &used);
    return offset + used;
}

// Walks from the start and keeps the last boundary before the offset, so the cost grows with the
// offset. In "aéb", offset 3 gives 1; offset 0 gives 0.
size_t PreviousBoundary(const std::string& text, size_t offset)
{
    size_t previous = 0;
    for (size_t at = 0; at < offset && at < text.size(); at = NextBoundary(text, at))
    {
        previous = at;
    }
    return previous;
}

/** The boundary at or before `offset`. */
size_t Snap(const std::string& text, size_t offset)
{
    // Offsets past the end become the end. Inside a character the result is its start: in "aéb",
    // offset 2 gives 1.
    offset = std::min(offset, text.size());
    size_t at = 0;
    while (at < offset)
    {
        size_t next = NextBoundary(text, at);
        if (next > offset)
        {
            break;
        }
        at = next;
    }
    return at;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Carries out one operation on the control. It works on its own copy of the text, taken when it is
// built, and on the shared EditData; Replace is the one method that writes text back to the window
// record. Build a new object for each message: one kept across a text change would hold old text
// and could write it back.
class CEdit
{
public:
    CEdit(HWND hwnd, std::shared_ptr<EditData> data)
        : m_hwnd(hwnd), m_data(std::move(data)), m_text(RecordText(hwnd))
    {
        // The text may have changed since these offsets were stored, so they are brought back to
        // valid boundaries before any method cuts or measures with them.
        m_data->anchor = Snap(m_text, m_data->anchor);
        m_data->caret = Snap(m_text, m_data->caret);
    }

    LRESULT KeyDown(UINT key);
    LRESULT Character(WPARAM character);
    void Press(int x, bool extend);
    void SelectWordAt(int x);
    void Drag(int x);
    void SetSelection(int start, int end);
    LRESULT GetSelection(DWORD* start, DWORD* end) const;
    void Paint(HDC hdc);
    void ScrollCaretIntoView();

private:
    size_t SelectionStart() const { return std::min(m_data->anchor, m_data->caret); }
    size_t SelectionEnd() const { return std::max(m_data->anchor, m_data->caret); }
    int Width(size_t bytes) const { return TextWidth(m_data->font, m_text.data(), bytes); }
    int VisibleWidth() const
    {
        RECT client{};
        GetClientRect(m_hwnd, &client);
        return std::max(1, client.right - 2 * kMargin);
    }
    /** The boundary nearest to a client x coordinate. */
    size_t HitTest(int x) const;
    /** Replaces the selection; false when the text would not fit (without ES_AUTOHSCROLL). */
    bool Replace(const std::string& with);
    // Without extend the anchor follows and the selection collapses; with it the anchor stays and
    // the selection grows or shrinks. The target must already be a boundary, as nothing is snapped
    // here.
    void MoveCaret(size_t to, bool extend)
    {
        m_data->caret = to;
        if (!extend)
        {
            m_data->anchor = to;
        }
    }
    // For use after the caret or the text has moved. It doesn't notify the parent, so edits send
    // EN_CHANGE themselves.
    void Changed()
    {
        ScrollCaretIntoView();
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    HWND m_hwnd;
    std::shared_ptr<EditData> m_data;
    std::string m_text;
};

// Measures ever longer prefixes until one character's middle lies beyond the point. For a
// character from 10 to 18 pixels the limit is (10 + 18 + 1) / 2 = 14: 13 lands before it, 14 after
// it. Points left of the text give 0, those past it the text's size.
size_t CEdit::HitTest(int x) const
{
    const int target = x - kMargin + m_data->scroll;
    size_t best = 0;
    int previousWidth = 0;
    for (size_t at = 0; at < m_text.size();)
    {
        size_t next = NextBoundary(m_text, at);
        int width = Width(next);
        // Past the middle of a character the caret goes after it.
        if (target < (previousWidth + width + 1) / 2)
        {
            return at;
        }
        best = next;
        previousWidth = width;
        at = next;
    }
    return best;
}

// Builds the new text aside and tests it first, so a refusal leaves text and selection untouched.
bool CEdit::Replace(const std::string& with)
{
    std::string text = m_text.substr(0, SelectionStart()) + with + m_text.substr(SelectionEnd());
    // Without ES_AUTOHSCROLL the text may not outgrow the field. An empty replacement is exempt,
    // so deleting works even when the text is already too wide, and KeyDown and Character can
    // ignore the result when they delete.
    if ((GetWindowLongA(m_hwnd, GWL_STYLE) & ES_AUTOHSCROLL) == 0 && !with.empty() &&
        TextWidth(m_data->font, text.data(), text.size()) > VisibleWidth())
    {
        return false;
    }
    // Must be computed before m_text changes and the selection is collapsed, as it depends on the
    // old selection start.
    const size_t caret = SelectionStart() + with.size();
    m_text = text;
    SetRecordText(m_hwnd, m_text);
    m_data->anchor = m_data->caret = caret;
    return true;
}

void CEdit::ScrollCaretIntoView()
{
    const int width = VisibleWidth();
    const int caret = Width(m_data->caret);
    const int total = Width(m_text.size());
    // A reference, so the assignments below write straight to the control's stored state.
    int& scroll = m_data->scroll;
    if ((GetWindowLongA(m_hwnd, GWL_STYLE) & ES_AUTOHSCROLL) == 0)
    {
        scroll = 0;
        return;
    }
    // A caret leaving the field brings a quarter of the field's width of text into view with it.
    if (caret < scroll)
    {
        scroll = caret - width / 4;
    }
    else if (caret > scroll + width - 1)
    {
        // The caret is one pixel wide, so the last usable column is width - 1. With width 100,
        // scroll 0 and the caret at 150, this gives 150 - 99 + 25 = 76.
        scroll = caret - (width - 1) + width / 4;
    }
    // Allows no empty space after the text: if it is 150 pixels wide in all, the 76 above is cut
    // to 150 - 99 = 51 and the caret sits in the last column. Text shorter than the field gives 0.
    scroll = std::max(0, std::min(scroll, total - (width - 1)));
}

LRESULT CEdit::KeyDown(UINT key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool selected = m_data->anchor != m_data->caret;
    switch (key)
    {
    case VK_LEFT:
    case VK_UP:
        // An arrow without Shift first collapses a selection to its edge on that side instead of
        // moving by a character. Up and Down act as Left and Right, there being one line.
        MoveCaret(selected && !shift ? SelectionStart() : PreviousBoundary(m_text, m_data->caret), shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        MoveCaret(selected && !shift ? SelectionEnd() : NextBoundary(m_text, m_data->caret), shift);
        break;
    case VK_HOME:
        MoveCaret(0, shift);
        break;
    case VK_END:
        MoveCaret(m_text.size(), shift);
        break;
    case VK_DELETE:
        if (!selected)
        {
            if (m_data->caret >= m_text.size())
            {
                return 0;
            }
            // Deleting with nothing selected first selects the next character, so one Replace call
            // serves both cases. At the end of the text the key returns earlier, without an
            // EN_CHANGE.
            m_data->anchor = NextBoundary(m_text, m_data->caret);
        }
        Replace("");
        Changed();
        // Sent last, once text, selection and scroll agree, so whoever reacts to it finds the
        // control up to date.
        SendCommand(m_hwnd, EN_CHANGE);
        return 0;
    default:
        return 0;
    }
    Changed();
    return 0;
}

LRESULT CEdit::Character(WPARAM character)
{
    if (character == '\b')
    {
        if (m_data->anchor == m_data->caret)
        {
            if (m_data->caret == 0)
            {
                return 0;
            }
            // Backspace uses the same device in the other direction: select the previous
            // character, then replace the selection with nothing.
            m_data->anchor = PreviousBoundary(m_text, m_data->caret);
        }
        Replace("");
        Changed();
        SendCommand(m_hwnd, EN_CHANGE);
        return 0;
    }
    // Control characters (Tab, Enter, Escape...) insert nothing in a single-line edit.
    if (character < 0x20 || character == 0x7F)
    {
        return 0;
    }
    // A byte above 0x7F is a Windows-1252 character, as any stray byte in the layer's texts; larger
    // values are Unicode characters.
    const char32_t code = character <= 0xFF && character >= 0x80
                              ? Windows1252Character(static_cast<unsigned char>(character))
                              : static_cast<char32_t>(character);
    const std::string bytes = EncodeCharacter(code);
    // A character with no encoding, or one that doesn't fit, changes nothing and so sends no
    // EN_CHANGE.
    if (bytes.empty() || !Replace(bytes))
    {
        return 0;
    }
    Changed();
    SendCommand(m_hwnd, EN_CHANGE);
    return 0;
}

void CEdit::Press(int x, bool extend)
{
    MoveCaret(HitTest(x), extend);
    m_data->selecting = true;
    Changed();
}

// Grows the selection both ways from the click up to a blank or an end of the text: in "ab cd" a
// hit at 4 selects 3 to 5. Between two blanks nothing is selected.
void CEdit::SelectWordAt(int x)
{
    const size_t at = HitTest(x);
    size_t start = at;
    size_t end = at;
    // Going byte by byte is fine here: no byte of a multi-byte UTF-8 character equals a space or a
    // tab, so both loops stop on character boundaries.
    while (start > 0 && !IsSpace(m_text[start - 1]))
    {
        --start;
    }
    while (end < m_text.size() && !IsSpace(m_text[end]))
    {
        ++end;
    }
    m_data->anchor = start;
    m_data->caret = end;
    Changed();
}

void CEdit::Drag(int x)
{
    if (m_data->selecting)
    {
        MoveCaret(HitTest(x), true);
        Changed();
    }
}

void CEdit::SetSelection(int start, int end)
{
    // A start of -1 drops the selection and leaves the caret in place. Otherwise a negative end
    // means the end of the text, so 0 and -1 select everything. A start greater than the end is
    // kept as given, with the caret at the end value.
    if (start == -1)
    {
        m_data->anchor = m_data->caret;
    }
    else
    {
        m_data->anchor = Snap(m_text, start < 0 ? 0 : static_cast<size_t>(start));
        m_data->caret = end < 0 ? m_text.size() : Snap(m_text, static_cast<size_t>(end));
    }
    Changed();
}

LRESULT CEdit::GetSelection(DWORD* start, DWORD* end) const
{
    if (start != nullptr)
    {
        *start = static_cast<DWORD>(SelectionStart());
    }
    if (end != nullptr)
    {
        *end = static_cast<DWORD>(SelectionEnd());
    }
    // The packed result has 16 bits for each offset, so larger ones return -1; the two out values
    // are already written in full by then.
    if (SelectionEnd() > 0xFFFF)
    {
        return -1;
    }
    return MAKELRESULT(static_cast<WORD>(SelectionStart()), static_cast<WORD>(SelectionEnd()));
}

void CEdit::Paint(HDC hdc)
{
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const bool enabled = IsWindowEnabled(m_hwnd) != FALSE;
    const bool focused = GetFocus() == m_hwnd;
    FillColour(hdc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const HFONT font = FontOrDefault(m_data->font);
    const int lineHeight = LineHeight(font);
    const int top = (client.bottom - lineHeight) / 2;
    const int left = kMargin - m_data->scroll;
    int saved = SaveDC(hdc);
    // Reaches one pixel past the text area, to leave room for the caret. In a client 104 wide,
    // text filling all 100 pixels puts the caret at x = 102, and the clip ends before 103.
    IntersectClipRect(hdc, kMargin, 0, client.right - kMargin + 1, client.bottom);
    CSelection selected(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TextOutA(hdc, left, top, m_text.data(), static_cast<int>(m_text.size()));
    if (focused && enabled && SelectionStart() != SelectionEnd())
    {
        // The selection is drawn again over a highlight, clipped to it.
        const int from = left + Width(SelectionStart());
        const int to = left + Width(SelectionEnd());
        RECT highlight{from, top, to, top + lineHeight};
        FillColour(hdc, highlight, GetSysColor(COLOR_HIGHLIGHT));
        // Narrows the clip further, then the whole text is drawn from the same origin, so the
        // highlighted glyphs fall exactly on the first ones. RestoreDC undoes both clips.
        IntersectClipRect(hdc, from, top, to, top + lineHeight);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(hdc, left, top, m_text.data(), static_cast<int>(m_text.size()));
    }
    else if (focused && enabled)
    {
        const int x = left + Width(m_data->caret);
        FillColour(hdc, RECT{x, top, x + 1, top + lineHeight}, GetSysColor(COLOR_WINDOWTEXT));
    }
    RestoreDC(hdc, saved);
}

} // namespace

LRESULT CALLBACK wm::detail::EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<EditData> data;
    LRESULT result = 0;
    // Comes first because it supplies the data that everything below dereferences.
    if (HandleControlLifetime(hwnd, message, wParam, lParam, &data, &result))
    {
        return result;
    }
    if (HandleFontMessage(hwnd, *data, message, wParam, lParam, &result))
    {
        if (message == WM_SETFONT)
        {
            // The scroll is in pixels of the old font and must be worked out again with the new
            // one.
            CEdit(hwnd, data).ScrollCaretIntoView();
        }
        return result;
    }
    switch (message)
    {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        // The default procedure stores the new text first; only then are the offsets into the old
        // text reset and EN_CHANGE sent.
        DefWindowProcA(hwnd, message, wParam, lParam);
        data->anchor = data->caret = 0;
        data->scroll = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        SendCommand(hwnd, EN_CHANGE);
        return TRUE;
    case WM_KEYDOWN:
        return CEdit(hwnd, data).KeyDown(static_cast<UINT>(wParam));
    case WM_CHAR:
        return CEdit(hwnd, data).Character(wParam);
    case WM_LBUTTONDOWN:
        // Taking the focus sends EN_SETFOCUS, whose receiver may change the text, so the CEdit
        // that copies the text is built only afterwards.
        if (GetFocus() != hwnd)
        {
            SetFocus(hwnd);
        }
        // Keeps moves and the release coming here when the mouse leaves the control during a
        // selection.
        SetCapture(hwnd);
        CEdit(hwnd, data).Press(GET_X_LPARAM(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        CEdit(hwnd, data).SelectWordAt(GET_X_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
        {
            CEdit(hwnd, data).Drag(GET_X_LPARAM(lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        data->selecting = false;
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window may take the mouse without a button release reaching this one, so the
        // drag has to end here too.
        data->selecting = false;
        return 0;
    case EM_SETSEL:
        // Cutting to 32 bits first makes -1 arrive as -1, whether the caller passed it as a 32-bit
        // or a 64-bit value.
        CEdit(hwnd, data)
            .SetSelection(static_cast<int>(static_cast<DWORD>(wParam)),
                          static_cast<int>(static_cast<DWORD>(lParam)));
        return 0;
    case EM_GETSEL:
        return CEdit(hwnd, data)
            .GetSelection(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Caret and highlight are drawn only with the focus, so gaining or losing it needs a
        // repaint.
        InvalidateRect(hwnd, nullptr, TRUE);
        InvalidateFrame(hwnd);
        SendCommand(hwnd, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        InvalidateFrame(hwnd);
        return 0;
    case WM_SIZE:
        // The visible width has changed, and with it the limits of the scroll.
        CEdit(hwnd, data).ScrollCaretIntoView();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so there is nothing to erase.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, wParam, [&](HDC hdc) { CEdit(hwnd, data).Paint(hdc); });
    case WM_PRINTCLIENT:
        CEdit(hwnd, data).Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
