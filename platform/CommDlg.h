#pragma once

// The common Open and Save As dialogs (comdlg32). Each runs the modal loop
// of the layer's modal services (WinUserModal.h) while its backend shows the
// dialog, and disables the owner's top-level window meanwhile.
//
// Threads: GUI thread only. Paths are UTF-8 and absolute; the process's
// current folder is never changed (it belongs to the host), and there is no
// recent-documents list to add to.

#include "platform/WinTypes.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

/** The dialog request and its result; hook and template members are not used. */
struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    /**
     * Pairs of texts, a display name and its patterns (";"-separated), each
     * ended by a zero byte; an empty name ends the list.
     */
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    /** One-based index of the filter shown first; 0 or past the list shows the first. */
    DWORD nFilterIndex;
    /** In: the initial file (may be empty); out: the chosen full path; `nMaxFile` bytes. */
    LPSTR lpstrFile;
    DWORD nMaxFile;
    /** Out, when not null: the chosen file's name, truncated to `nMaxFileTitle` bytes with the terminator. */
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    /** Null: the dialog's own caption ("Open" or "Save As"). */
    LPCSTR lpstrTitle;
    DWORD Flags;
    /** Out: where in lpstrFile the name and its extension start (no extension: the terminator's place). */
    WORD nFileOffset;
    WORD nFileExtension;
    /** Appended, after a '.', to a chosen name without an extension; given without the dot. */
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// Flags.
/** Save As: a chosen file that exists is replaced only after a Yes in a confirmation message box. */
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
/** No read-only check box (the dialogs never show one). */
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
/** A chosen file that does not exist gets a message box and the dialog again. */
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;

// CommDlgExtendedError codes; 0 after a cancel.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
/** The chosen path does not fit lpstrFile; its first two bytes then hold the size needed (a WORD). */
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

/**
 * Runs the Open dialog. Nonzero when the user chose a file: its full path
 * is in lpstrFile (a name typed without a folder is taken in the initial
 * folder). Zero when the user cancelled, the owner was destroyed while the
 * dialog was up, or the request or the buffer failed (CommDlgExtendedError).
 */
BOOL GetOpenFileNameA(LPOPENFILENAMEA request);
/** The same with the Save As dialog. */
BOOL GetSaveFileNameA(LPOPENFILENAMEA request);
/** Why the last dialog of the calling thread returned zero: 0 for a cancel, else a CDERR_ or FNERR_ code. */
DWORD CommDlgExtendedError();
