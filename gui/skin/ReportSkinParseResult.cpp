#include "gui/skin/ReportSkinParseResult.h"

#include "core/CMessageLog.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUserModal.h"

#include <string>

namespace
{
void AppendLine(std::string& text, const char* prefix, const CMessageLogLine& line)
{
    text += "\n- ";
    text += prefix;
    text += line.text.GetText();
}

void Show(IGUIWindow* window, const std::string& text, const char* caption, UINT icon)
{
    HWND owner = window != nullptr ? window->GetHandle() : nullptr;
    MessageBoxA(owner, text.c_str(), caption, MB_OK | icon);
}
} // namespace

void ReportSkinParseResult(IGUIWindow* window, CMessageLog& log, bool showWarnings, bool showInfo)
{
    if (log.Count(IMessageLog::LEVEL_ERROR) > 0)
    {
        std::string text = "There were errors while parsing the skin:";
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == IMessageLog::LEVEL_ERROR)
            {
                AppendLine(text, "error: ", line);
            }
            else if (line.level == IMessageLog::LEVEL_WARNING && showWarnings)
            {
                AppendLine(text, "warning: ", line);
            }
            else if (line.level == IMessageLog::LEVEL_INFO && showInfo)
            {
                AppendLine(text, "info: ", line);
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
        std::string text = "Information logged during skin parsing:";
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == IMessageLog::LEVEL_INFO)
            {
                AppendLine(text, "", line);
            }
        }
        Show(window, text, "Skin Parsing Info", MB_ICONINFORMATION);
        return;
    }
    std::string text = "There were warnings while parsing the skin:";
    for (const CMessageLogLine& line : log.GetLines())
    {
        if (line.level == IMessageLog::LEVEL_WARNING)
        {
            AppendLine(text, "warning: ", line);
        }
        else if (line.level == IMessageLog::LEVEL_INFO && showInfo)
        {
            AppendLine(text, "info: ", line);
        }
    }
    Show(window, text, "Skin Parsing Warning", MB_ICONWARNING);
}
