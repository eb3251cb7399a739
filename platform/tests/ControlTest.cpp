/*
 * Provides the setup, the simulated input and the picture comparison that the control tests share.
 * Setup creates a plain dialog as the parent of the controls and installs a hook that records
 * WM_NOTIFY and then lets a test's own m_answer reply. The input helpers inject events and pump
 * until idle, so a test can check the outcome as soon as they return. For pictures, Shot cuts a
 * control out of its top-level window, and CSnapshotSheet lays such cells out in rows and compares
 * the result with a stored PNG.
 */
#include "ControlTest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

const std::string kGoldenDir = std::string(PLATFORM_TEST_DATA_DIR) + "/controls/";

} // namespace

void ControlTest::SetUp()
{
    WindowTest::SetUp();
    InitCommonControls();
    // The window class lasts as long as the process, while SetUp runs for each test; registering
    // the same name again would fail.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA dialog{};
        dialog.lpfnWndProc = &WindowTest::Procedure;
        // A system colour index plus one may stand in for a brush; the plus one keeps index 0
        // apart from a null brush.
        dialog.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        dialog.lpszClassName = kDialogClass;
        RegisterClassA(&dialog);
        registered = true;
    }
    m_notifications.clear();
    m_answer = nullptr;
    // Installed before the dialog exists, so that messages sent during its creation pass through
    // it too. It captures this and so belongs to the current fixture object.
    s_answer = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_NOTIFY && lParam != 0)
        {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // The header is valid only while the message is handled, so its fields are copied and
            // the pointer is not kept.
            m_notifications.emplace_back(header->hwndFrom, header->code);
        }
        return m_answer ? m_answer(hwnd, message, wParam, lParam) : std::nullopt;
    };
    m_dialog = CreateWindowExA(0, kDialogClass, "", WS_POPUP | WS_VISIBLE, kRootX, kRootY, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(m_dialog, nullptr);
    headless::PumpUntilIdle();
}

// With no parent given, the control goes into the dialog. For a child window the menu argument
// carries the control id. Pumping here means that creation messages and the first paint are done
// on return.
HWND ControlTest::Control(const char* className, DWORD style, DWORD exStyle, int x, int y, int width,
                          int height, const char* text, HWND parent, int id)
{
    HWND hwnd = CreateWindowExA(exStyle, className, text, style, x, y, width, height,
                                parent != nullptr ? parent : m_dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    headless::PumpUntilIdle();
    return hwnd;
}

void ControlTest::MoveTo(HWND hwnd, int x, int y)
{
    // Takes client coordinates of the window, while the simulated mouse works in screen
    // coordinates.
    POINT point{x, y};
    ClientToScreen(hwnd, &point);
    headless::MouseMove(point.x, point.y);
    headless::PumpUntilIdle();
}

// Two calls at the same point without advancing the clock can count as a double click, so tests
// that want single clicks call AdvanceTime in between.
void ControlTest::Click(HWND hwnd, int x, int y)
{
    MoveTo(hwnd, x, y);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
}

// No window is named: the key goes to whichever has the focus.
void ControlTest::Press(UINT key)
{
    headless::KeyDown(key);
    headless::KeyUp(key);
    headless::PumpUntilIdle();
}

void ControlTest::PressShifted(UINT key)
{
    headless::KeyDown(VK_SHIFT);
    // Press pumps before it returns, so the key is handled while Shift is still down.
    Press(key);
    headless::KeyUp(VK_SHIFT);
    headless::PumpUntilIdle();
}

void ControlTest::Type(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        UINT key = 0;
        if (*c >= 'a' && *c <= 'z')
        {
            // Virtual key codes of letters equal their capitals, so 'f' becomes the code of 'F'.
            // Shift is not pressed, which is why capitals in the text are not accepted.
            key = static_cast<UINT>(*c - 'a' + 'A');
        }
        else if ((*c >= '0' && *c <= '9') || *c == ' ')
        {
            key = static_cast<UINT>(*c);
        }
        else if (*c == '.')
        {
            key = VK_OEM_PERIOD;
        }
        else if (*c == ',')
        {
            key = VK_OEM_COMMA;
        }
        else if (*c == '-')
        {
            key = VK_OEM_MINUS;
        }
        // An unsupported character ends Type at once, with the text before it already typed.
        ASSERT_NE(key, 0u) << "cannot type " << *c;
        Press(key);
    }
}

std::vector<WORD> ControlTest::Commands(HWND control) const
{
    std::vector<WORD> codes;
    for (const LoggedMessage& logged : s_log)
    {
        // For a control's notification, lParam holds its window handle and the high word of wParam
        // the code. The codes keep the order of the log.
        if (logged.message == WM_COMMAND && reinterpret_cast<HWND>(logged.lParam) == control)
        {
            codes.push_back(HIWORD(logged.wParam));
        }
    }
    return codes;
}

std::vector<UINT> ControlTest::Filter(const std::vector<std::pair<HWND, UINT>>& list, HWND control)
{
    std::vector<UINT> codes;
    for (const auto& entry : list)
    {
        if (entry.first == control)
        {
            codes.push_back(entry.second);
        }
    }
    return codes;
}

headless::Image ControlTest::Shot(HWND hwnd, int margin) const
{
    headless::Image whole = headless::CaptureWindow(hwnd);
    // Climbs out of nested children to the top-level window, whose client origin is taken as the
    // origin of the captured image.
    HWND root = hwnd;
    while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) != 0)
    {
        root = GetParent(root);
    }
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    POINT origin{0, 0};
    ClientToScreen(root, &origin);
    // The shift moves all four edges by the margin, so the right and bottom edges need twice the
    // margin back. A 75 x 23 control at (10, 10) with margin 4 becomes 83 x 31 starting at (6, 6).
    OffsetRect(&rect, -origin.x - margin, -origin.y - margin);
    rect.right += 2 * margin;
    rect.bottom += 2 * margin;
    headless::Image cell;
    cell.width = rect.right - rect.left;
    cell.height = rect.bottom - rect.top;
    cell.pixels.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 0);
    for (int y = 0; y < cell.height; ++y)
    {
        for (int x = 0; x < cell.width; ++x)
        {
            const int sx = rect.left + x;
            const int sy = rect.top + y;
            // A margin may reach past the captured image; those pixels keep the 0 they were filled
            // with.
            if (sx >= 0 && sy >= 0 && sx < whole.width && sy < whole.height)
            {
                cell.pixels[static_cast<size_t>(y) * cell.width + x] = whole.At(sx, sy);
            }
        }
    }
    return cell;
}

// Rows can be filled in any order: the list grows up to the row asked for, and a row skipped so
// far stays empty. Within a row, cells line up in the order they were added.
void CSnapshotSheet::Add(int row, const headless::Image& cell)
{
    if (static_cast<int>(m_rows.size()) <= row)
    {
        m_rows.resize(static_cast<size_t>(row) + 1);
    }
    m_rows[static_cast<size_t>(row)].push_back(cell);
}

// The first pass measures the sheet and the second copies the cells. Both must step by the same
// gaps and sizes, or pixels would land outside the buffer. A row with cells 75 and 13 wide takes 6
// + 75 + 6 + 13 + 6 = 106 pixels.
headless::Image CSnapshotSheet::Compose() const
{
    constexpr int kGap = 6;
    int width = kGap;
    int height = kGap;
    for (const auto& row : m_rows)
    {
        int rowWidth = kGap;
        int rowHeight = 0;
        for (const headless::Image& cell : row)
        {
            rowWidth += cell.width + kGap;
            rowHeight = std::max(rowHeight, cell.height);
        }
        width = std::max(width, rowWidth);
        height += rowHeight + kGap;
    }
    headless::Image sheet;
    sheet.width = width;
    sheet.height = height;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // COLORREF keeps red in its lowest byte, while the image pixels keep blue there, so the
    // channels are put together anew.
    const uint32_t background = (static_cast<uint32_t>(GetRValue(face)) << 16) |
                                (static_cast<uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
    sheet.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
    int top = kGap;
    for (const auto& row : m_rows)
    {
        int left = kGap;
        int rowHeight = 0;
        for (const headless::Image& cell : row)
        {
            for (int y = 0; y < cell.height; ++y)
            {
                for (int x = 0; x < cell.width; ++x)
                {
                    sheet.pixels[static_cast<size_t>(top + y) * width + left + x] = cell.At(x, y);
                }
            }
            left += cell.width + kGap;
            rowHeight = std::max(rowHeight, cell.height);
        }
        top += rowHeight + kGap;
    }
    return sheet;
}

void CSnapshotSheet::ExpectMatches(const std::string& name) const
{
    const headless::Image image = Compose();
    const std::string path = kGoldenDir + name;
    // With this variable set, the sheet is written as the new reference and nothing is compared.
    if (std::getenv("PLATFORM_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(headless::WritePng(image, path)) << path;
        return;
    }
    headless::Image golden;
    ASSERT_TRUE(headless::ReadPng(path, &golden)) << path;
    // Sizes are checked before the pixels, because the loop below uses one index for both images.
    ASSERT_EQ(golden.width, image.width) << name;
    ASSERT_EQ(golden.height, image.height) << name;
    // Anti-aliased text may move by a few levels between FreeType releases; lines and fills may not.
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i)
    {
        // Compares the three colour channels separately and leaves out the top byte.
        for (int shift : {0, 8, 16})
        {
            const int difference = std::abs(static_cast<int>((golden.pixels[i] >> shift) & 0xFF) -
                                            static_cast<int>((image.pixels[i] >> shift) & 0xFF));
            worst = std::max(worst, difference);
            total += difference;
        }
    }
    // The first limit bounds a single channel, the second the average over all of them. A 100 x
    // 100 sheet has 30000 channel values, so the differences may add up to 15000: 312 channels off
    // by 48 still pass, 313 do not.
    EXPECT_LE(worst, 48) << name;
    EXPECT_LE(total / (3.0 * static_cast<double>(golden.pixels.size())), 0.5) << name;
}
