#include "gui/skin/ReportSkinParseResult.h"

#include "core/CMessageLog.h"
#include "core/GUIThreadCheck.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
/** The longest line a box shows whole; the log keeps it whole. */
constexpr size_t kMostCharacters = 200;
const char* const kEllipsis = "\xE2\x80\xA6";

/** The lines of the default GUI font a screen shows below a box's heading and above its button. */
int32_t ScreenfulOfLines()
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE line{0, 0};
    GetTextExtentPoint32A(dc, "Ag", 2, &line);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // A frame, the heading, the margins and the button take about 160 pixels.
    const int32_t lines = (GetSystemMetrics(SM_CYSCREEN) - 160) / std::max<int32_t>(line.cy, 1);
    return std::max<int32_t>(lines, 5);
}

/**
 * A box's text: the heading, then one line per log line, as many as a
 * screen shows, then "… and N more". The box itself scrolls what is left
 * taller than the screen; the log keeps every line.
 */
class CReportText
{
public:
    explicit CReportText(const char* heading) : m_text(heading), m_most(ScreenfulOfLines()) {}

    void Append(const char* prefix, const CMessageLogLine& line)
    {
        if (m_listed >= m_most)
        {
            ++m_left;
            return;
        }
        ++m_listed;
        m_text += "\n- ";
        m_text += prefix;
        const std::string whole = line.text.GetText();
        if (whole.size() <= kMostCharacters)
        {
            m_text += whole;
            return;
        }
        // Cut between characters, not inside one.
        size_t cut = kMostCharacters;
        while (cut > 0 && (static_cast<unsigned char>(whole[cut]) & 0xC0) == 0x80)
        {
            --cut;
        }
        m_text += whole.substr(0, cut);
        m_text += kEllipsis;
    }
    const std::string& Finish()
    {
        if (m_left > 0)
        {
            m_text += std::string("\n") + kEllipsis + " and " + std::to_string(m_left) + " more";
        }
        return m_text;
    }

private:
    std::string m_text;
    int32_t m_most;
    int32_t m_listed = 0;
    int32_t m_left = 0;
};

void Show(IGUIWindow* window, CReportText& text, const char* caption, UINT icon)
{
    HWND owner = window != nullptr ? window->GetHandle() : nullptr;
    MessageBoxA(owner, text.Finish().c_str(), caption, MB_OK | icon);
}
} // namespace

void ReportSkinParseResult(IGUIWindow* window, CMessageLog& log, bool showWarnings, bool showInfo)
{
    GUI_THREAD_ONLY();
    if (log.Count(IMessageLog::LEVEL_ERROR) > 0)
    {
        CReportText text("There were errors while parsing the skin:");
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == IMessageLog::LEVEL_ERROR)
            {
                text.Append("error: ", line);
            }
            else if (line.level == IMessageLog::LEVEL_WARNING && showWarnings)
            {
                text.Append("warning: ", line);
            }
            else if (line.level == IMessageLog::LEVEL_INFO && showInfo)
            {
                text.Append("info: ", line);
            }
        }
        Show(window, text, "Skin Parsing Error", MB_ICONERROR);
        return;
    }
    if (log.Count(IMessageLog::LEVEL_WARNING) == 0 || !showWarnings)
    {
        log.Add(IMessageLog::LEVEL_INFO, "Skin parsing successful", 0);
        if (!showInfo)
        {
            return;
        }
        CReportText text("Information logged during skin parsing:");
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == IMessageLog::LEVEL_INFO)
            {
                text.Append("", line);
            }
        }
        Show(window, text, "Skin Parsing Info", MB_ICONINFORMATION);
        return;
    }
    CReportText text("There were warnings while parsing the skin:");
    for (const CMessageLogLine& line : log.GetLines())
    {
        if (line.level == IMessageLog::LEVEL_WARNING)
        {
            text.Append("warning: ", line);
        }
        else if (line.level == IMessageLog::LEVEL_INFO && showInfo)
        {
            text.Append("info: ", line);
        }
    }
    Show(window, text, "Skin Parsing Warning", MB_ICONWARNING);
}
