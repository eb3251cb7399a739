// GetOpenFileNameA and GetSaveFileNameA over the backend's file dialog: the
// request read from OPENFILENAMEA, the answer completed (folder, default
// extension), checked (OFN_FILEMUSTEXIST, OFN_OVERWRITEPROMPT, with their
// message boxes) and written back within the caller's buffers.

#include "platform/CommDlg.h"
#include "platform/WinUserModal.h"
#include "platform/wm/detail/ModalLoop.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace wm::detail;

namespace
{

// Runs one modal file dialog for both public functions and reports the outcome through a BOOL and
// this per-thread error code. RunFileDialog checks the caller's structure, copies it into a
// request, and then shows the dialog in a loop until an answer passes the checks or the call ends.
// Nothing is written to the caller's structure before that loop is over. The code is cleared at
// the start of each call and set by Fail, so FALSE with a code of 0 means that the user cancelled
// or that no specific error was recorded.
thread_local DWORD t_extendedError = 0;

BOOL Fail(DWORD error)
{
    t_extendedError = error;
    return FALSE;
}

/** Reads the caller's filter list: pairs of zero-ended texts, up to an empty name or a name without patterns.
 */
void ReadFilters(const char* list, wm::FileDialogRequest& request)
{
    if (list == nullptr)
    {
        return;
    }
    // For "A", "*.a" and the closing zero, the cursor moves from 0 to 2 to 6, giving one filter
    // and 7 raw bytes. An empty list gives no filter and a single zero byte.
    const char* cursor = list;
    while (*cursor != '\0')
    {
        wm::FileFilter filter;
        filter.name = cursor;
        cursor += filter.name.size() + 1;
        if (*cursor == '\0')
        {
            break;
        }
        filter.pattern = cursor;
        cursor += filter.pattern.size() + 1;
        request.filters.push_back(std::move(filter));
    }
    // The cursor rests on the zero that ended the list.
    request.filterBytes.assign(list, static_cast<size_t>(cursor - list) + 1);
}

// Keeps the final slash: "/a/b.txt" gives "/a/". A name without a slash gives an empty text.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/** The dialog's folder: the initial folder, else the initial file's, else the current one. */
std::string DialogFolder(const wm::FileDialogRequest& request)
{
    // A relative initial folder is passed over, as is a relative folder of the initial file below;
    // joined to an answer, either would give a path without a root.
    if (!request.initialFolder.empty() && request.initialFolder[0] == '/')
    {
        return request.initialFolder;
    }
    std::string folder = FolderOf(request.initialFile);
    if (!folder.empty() && folder[0] == '/')
    {
        return folder;
    }
    char current[PATH_MAX];
    return getcwd(current, sizeof current) != nullptr ? std::string(current) : std::string("/");
}

/** The full path of what the user chose or typed: in the dialog's folder, with the default extension. */
std::string Complete(const std::string& answer, const wm::FileDialogRequest& request)
{
    std::string path = answer;
    // The answer must not be empty; the caller has already returned in that case. With folder
    // "/home" and default extension "txt", "report" becomes "/home/report.txt", while "report.doc"
    // keeps its own extension.
    if (path[0] != '/')
    {
        std::string folder = DialogFolder(request);
        // Folders come with or without a final slash, depending on which source DialogFolder used.
        path = folder + (folder.back() == '/' ? "" : "/") + path;
    }
    if (!request.defaultExtension.empty() && NameOf(path).find('.') == std::string::npos &&
        path.back() != '/')
    {
        path += "." + request.defaultExtension;
    }
    return path;
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, wm::FileDialogKind kind)
{
    t_extendedError = 0;
    if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEA))
    {
        return Fail(CDERR_STRUCTSIZE);
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0)
    {
        return Fail(CDERR_INITIALIZATION);
    }
    size_t initialLength = strnlen(ofn->lpstrFile, ofn->nMaxFile);
    // No terminating zero within the buffer, so the initial name can't be read as text.
    if (initialLength == ofn->nMaxFile)
    {
        return Fail(FNERR_INVALIDFILENAME);
    }
    HWND owner = ofn->hwndOwner;
    if (!IsModalThread() || (owner != nullptr && !IsLiveOwner(owner)))
    {
        return Fail(CDERR_DIALOGFAILURE);
    }

    wm::FileDialogRequest request;
    request.kind = kind;
    request.owner = owner;
    request.title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle
                                               : (kind == wm::FileDialogKind::Open ? "Open" : "Save As");
    ReadFilters(ofn->lpstrFilter, request);
    request.filterIndex = ofn->nFilterIndex;
    request.initialFile.assign(ofn->lpstrFile, initialLength);
    request.initialFolder = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : "";
    request.defaultExtension = ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;
    request.maxFile = ofn->nMaxFile;

    // Lives until the function returns, so it spans each round of the dialog and the message boxes
    // between them.
    CModalOwnerGuard ownerGuard(owner);
    std::string path;
    // The dialog comes back after a refused choice, as it stays up on Windows.
    for (;;)
    {
        uint64_t id = Backend().OpenFileDialog(request);
        if (id == 0)
        {
            return Fail(CDERR_DIALOGFAILURE);
        }
        wm::ModalAnswer answer;
        ModalEnd end = RunModal(id, owner, &answer);
        if (end != ModalEnd::Answered)
        {
            // An owner destroyed during the dialog counts as a cancel, with code 0; other ends
            // without an answer are reported as failures.
            return Fail(end == ModalEnd::OwnerGone ? 0 : CDERR_DIALOGFAILURE);
        }
        // An empty path is the cancel: FALSE, with the error code still 0.
        if (answer.path.empty())
        {
            return FALSE;
        }
        path = Complete(answer.path, request);
        struct stat status;
        bool exists = stat(path.c_str(), &status) == 0;
        // A folder can't be the result, so the dialog opens again without a message.
        if (exists && S_ISDIR(status.st_mode))
        {
            continue;
        }
        if (!exists && (ofn->Flags & OFN_FILEMUSTEXIST) != 0)
        {
            std::string text = NameOf(path) + "\nFile not found.\nCheck the file name and try again.";
            // A result of 0 means that the box could not be shown. Returning avoids going round
            // again without the user having been told why.
            if (MessageBoxA(owner, text.c_str(), request.title.c_str(), MB_OK | MB_ICONWARNING) == 0)
            {
                return FALSE;
            }
            continue;
        }
        // Only saving asks, and only with the flag set. Any button but Yes goes back to the
        // dialog, not out of the call.
        if (exists && kind == wm::FileDialogKind::Save && (ofn->Flags & OFN_OVERWRITEPROMPT) != 0)
        {
            std::string text = NameOf(path) + " already exists.\nDo you want to replace it?";
            int button = MessageBoxA(owner, text.c_str(), "Confirm Save As", MB_YESNO | MB_ICONWARNING);
            if (button == 0)
            {
                return FALSE;
            }
            if (button != IDYES)
            {
                continue;
            }
        }
        break;
    }

    if (path.size() + 1 > ofn->nMaxFile)
    {
        // The caller learns the size it needs, terminating zero included, from the first two bytes
        // of its buffer, capped at 65535. A one-byte buffer has no room for that and stays
        // untouched.
        if (ofn->nMaxFile >= sizeof(WORD))
        {
            WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return Fail(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // Complete has made the path absolute, so a slash is found. "/home/report.txt" gives offset 6
    // for the name.
    size_t nameOffset = path.rfind('/') + 1;
    size_t dot = path.rfind('.');
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(nameOffset, 0xFFFF));
    // The extension starts after the last dot, at 13 in "/home/report.txt". A dot in a folder name
    // doesn't count: "/a.b/file" gives 9, the position of the terminating zero.
    ofn->nFileExtension = static_cast<WORD>(
        std::min<size_t>(dot != std::string::npos && dot >= nameOffset ? dot + 1 : path.size(), 0xFFFF));
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0)
    {
        // A title longer than its buffer is cut without an error, with one byte kept for the zero.
        size_t count = std::min<size_t>(path.size() - nameOffset, ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, path.c_str() + nameOffset, count);
        ofn->lpstrFileTitle[count] = '\0';
    }
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request)
{
    return RunFileDialog(request, wm::FileDialogKind::Open);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA request)
{
    return RunFileDialog(request, wm::FileDialogKind::Save);
}

// Gives the result of this thread's latest dialog call; reading it doesn't clear it.
DWORD CommDlgExtendedError()
{
    return t_extendedError;
}
