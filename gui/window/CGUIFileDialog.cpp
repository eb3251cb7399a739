/*
 * Translates the dialog's plain fields into the system's OPENFILENAMEA record, lets the subclass
 * run it through RunDialog, and copies the chosen path for the caller. The path buffer and filter
 * block are locals of Show, so the record's pointers hold only until Show returns.
 */
#include "gui/window/CGUIFileDialog.h"

#include "core/CFilePath.h"
#include "gui/window/IGUIWindow.h"

#include <cstring>
#include <memory>

void CGUIFileDialog::AddFilter(const char* name, const char* pattern)
{
    m_filters.push_back(SFilter{CTextString(name), CTextString(pattern)});
}

void CGUIFileDialog::SetInitialFile(const char* path)
{
    if (path == nullptr)
    {
        m_initialFile.Assign("");
        return;
    }
    m_initialFile.Assign(path);
    CFilePath::Normalize(m_initialFile);
}

bool CGUIFileDialog::Show(IGUIWindow* owner, char** result)
{
    if (result == nullptr)
    {
        return false;
    }
    *result = nullptr;
    OPENFILENAMEA request{};
    request.lStructSize = sizeof(OPENFILENAMEA);
    request.hwndOwner = owner != nullptr ? owner->GetHandle() : nullptr;

    char file[kPathBufferSize] = {};
    if (m_initialFile.GetLength() > 0)
    {
        // Copying at most one byte less than the zeroed buffer holds keeps its last byte as
        // terminator, even for an initial path that is too long.
        std::strncpy(file, m_initialFile.GetText(), kPathBufferSize - 1);
    }
    // The one buffer serves both ways: it brings the initial file in and carries the chosen path
    // out.
    request.lpstrFile = file;
    request.nMaxFile = kPathBufferSize;
    request.lpstrInitialDir = initialFolder.GetLength() > 0 ? initialFolder.GetText() : nullptr;
    request.lpstrTitle = useTitle ? title.GetText() : nullptr;
    request.lpstrDefExt = defaultExtension.GetLength() > 0 ? defaultExtension.GetText() : nullptr;
    if (!showReadOnlyBox)
    {
        request.Flags |= OFN_HIDEREADONLY;
    }
    if (!addToRecentDocuments)
    {
        request.Flags |= OFN_DONTADDTORECENT;
    }
    if (fileMustExist)
    {
        request.Flags |= OFN_FILEMUSTEXIST;
    }
    // The record counts filters from 1, so index 0 here becomes 1.
    request.nFilterIndex = static_cast<DWORD>(filterIndex + 1);

    // Each name and pattern with its zero byte, then two more zero bytes.
    std::unique_ptr<char[]> filters;
    if (!m_filters.empty())
    {
        size_t size = 2;
        for (const SFilter& filter : m_filters)
        {
            // For the name "Skin Files (*.xml)" and the pattern "*.xml" this adds 18 + 1 + 5 + 1 =
            // 25, giving a block of 27 bytes with the two closing zeros.
            size += static_cast<size_t>(filter.name.GetLength()) + 1 + filter.pattern.GetLength() + 1;
        }
        filters.reset(new char[size]);
        char* cursor = filters.get();
        for (const SFilter& filter : m_filters)
        {
            for (const CTextString* text : {&filter.name, &filter.pattern})
            {
                // The extra byte copies the text's own zero, which separates it from the next
                // text.
                std::memcpy(cursor, text->GetText(), static_cast<size_t>(text->GetLength()) + 1);
                cursor += text->GetLength() + 1;
            }
        }
        cursor[0] = '\0';
        cursor[1] = '\0';
        request.lpstrFilter = filters.get();
    }

    if (!RunDialog(&request))
    {
        // Cancel and failure end alike; the reason is of no use to the caller.
        (void)CommDlgExtendedError();
        return false;
    }
    size_t length = strnlen(file, kPathBufferSize - 1);
    *result = new char[length + 1];
    std::memcpy(*result, file, length);
    (*result)[length] = '\0';
    return true;
}
