#pragma once

#include "core/CTextString.h"
#include "platform/CommDlg.h"

#include <cstdint>
#include <vector>

class IGUIWindow;

/**
 * The common Open and Save As dialogs for one showing: the caller fills in
 * the plain fields and the filters, shows the dialog owned by a toolkit
 * window, and receives the chosen full path. The subclasses choose the
 * system dialog. GUI thread only.
 */
class CGUIFileDialog
{
public:
    /** The longest path the dialog returns is one less, for the terminator. */
    static constexpr uint32_t kPathBufferSize = 520;

    CGUIFileDialog() = default;
    CGUIFileDialog(const CGUIFileDialog&) = delete;
    CGUIFileDialog& operator=(const CGUIFileDialog&) = delete;
    virtual ~CGUIFileDialog() = default;

    /** Appends a filter: its display name ("Skin Files (*.xml)") and its pattern ("*.xml"); both are copied.
     */
    void AddFilter(const char* name, const char* pattern);
    /** Normalises and stores the initial file (see CFilePath::Normalize); null empties it. */
    void SetInitialFile(const char* path);

    /**
     * Runs the dialog modally, owned by `owner` (or no window when null).
     * True with `*result` a new[] copy of the chosen full path, which the
     * caller frees with delete[]; false with `*result` null when the user
     * cancelled, the owner was destroyed while the dialog was up (it is not
     * touched then) or the dialog failed.
     */
    bool Show(IGUIWindow* owner, char** result);

    /** Zero-based index of the filter selected first; not updated from the user's choice. */
    int32_t filterIndex = 0;
    /** The folder shown first, when not empty. */
    CTextString initialFolder;
    /** The caption, shown only with `useTitle`; otherwise the system's own. */
    CTextString title;
    /** Without the dot ("preset"): added to a typed name without an extension, when not empty. */
    CTextString defaultExtension;
    bool useTitle = false;
    bool addToRecentDocuments = true;
    bool showReadOnlyBox = false;
    bool fileMustExist = true;

protected:
    /** Runs the system dialog on the prepared record; nonzero when a file was chosen. */
    virtual BOOL RunDialog(OPENFILENAMEA* request) = 0;

private:
    struct SFilter
    {
        CTextString name;
        CTextString pattern;
    };

    CTextString m_initialFile;
    std::vector<SFilter> m_filters;
};
