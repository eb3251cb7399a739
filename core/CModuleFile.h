#pragma once

#include "core/CTextString.h"

/**
 * A loaded module (the plug-in library, or the program itself) and the full
 * path of its file. The handle is the module's load address, as the platform
 * layer's module handles are.
 */
class CModuleFile
{
public:
    /** No module: null handle, empty path. */
    CModuleFile() = default;

    /** The module that holds the framework's own code: the plug-in library itself. */
    static CModuleFile FromAddress();
    /**
     * The module that holds `address` (code or data). The path is absolute
     * when the file can still be found; without a module the result is empty.
     */
    static CModuleFile FromAddress(const void* address);

    void* GetHandle() const { return m_handle; }
    /** "" when there is no path. */
    const char* GetPath() const { return m_path.GetText(); }
    /** The text after the last '/' of the path; the whole path when it has none; "" without a path. */
    CTextString GetFileName() const;

private:
    void* m_handle = nullptr;
    CTextString m_path;
};
