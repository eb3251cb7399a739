#pragma once

#include "core/CTextString.h"

/**
 * Path operations on framework strings. The separator is '/'; Normalize also
 * accepts '\' (paths stored by another system) and turns it into '/'. Text
 * results come back by value; the other operations change the given string
 * in place. Nothing here touches the disk except FindExisting.
 */
class CFilePath
{
public:
    /** True when the path starts with '/'. */
    static bool IsAbsolute(const char* path);

    /** The path up to and including its last '/'; "" when it has none. */
    static CTextString GetFolder(const char* path);

    /** The file name (after the last '/') cut before its last '.'; "" when the name has no '.'. */
    static CTextString GetBaseName(const char* path);

    /**
     * Inserts `text` before the extension of the file name (its last '.' after the last '/'), or at the
     * end when the name has none: "skins.v2/knob" with "_2" gives "skins.v2/knob_2".
     */
    static void InsertBeforeExtension(CTextString& path, const char* text);

    /**
     * Every '\' becomes '/', then the path is rebuilt from its non-empty
     * components joined by single '/'. A leading '/' stays (one, however many
     * were written) and so does a trailing one. "C:/a//b/" gives "C:/a/b/".
     */
    static void Normalize(CTextString& path);

    /**
     * Normalizes, then removes the last component together with the '/'
     * before it (a trailing '/' is passed over first). Nothing changes when no
     * '/' follows the first character: "/a/b" gives "/a", "/a" stays.
     */
    static void ToParentFolder(CTextString& path);

    /**
     * A relative path becomes Normalize(base), a '/' when needed, and the path
     * as it was; true. An absolute path is left and the result is false.
     */
    static bool MakeAbsolute(CTextString& path, const char* baseFolder);

    /**
     * Normalizes the path; when it starts with Normalize(base + "/"),
     * compared without regard to ASCII case, that prefix is removed (the rest
     * keeps its case) and the result is true. An empty base matches nothing.
     */
    static bool MakeRelative(CTextString& path, const char* baseFolder);

    /**
     * Looks a file or folder up as written; when it is not there, each
     * component that does not exist as written is matched without regard to
     * ASCII case within its folder (the first match in byte order wins), so a
     * path written on a case-insensitive system still finds its file. On
     * success `found` holds the path as it exists on disk.
     */
    static bool FindExisting(const char* path, CTextString& found);

    /**
     * The data folder of a library: its folder, then its base name and
     * " data" ("/usr/lib/vst/Eq.so" gives "/usr/lib/vst/Eq data"); no
     * trailing '/'. A file name without '.' counts whole as the base name.
     * "" without a path. The first form names the library holding this code.
     */
    static CTextString GetModuleDataFolder();
    static CTextString GetModuleDataFolder(const char* modulePath);

    /**
     * The per-user folder of a library: the user's configuration folder
     * ($XDG_CONFIG_HOME when absolute, else ~/.config), the maker folder and
     * the library's base name, created with every folder above it (an existing
     * folder is no error). Without a configuration folder the path starts
     * with the maker folder and nothing is created. The first form names the
     * library holding this code.
     */
    static CTextString GetUserDataFolder(const char* makerFolder);
    static CTextString GetUserDataFolder(const char* makerFolder, const char* modulePath);

    /** $XDG_CONFIG_HOME when absolute, else the home folder's ".config"; "" when neither is known. */
    static CTextString GetUserConfigFolder();
};
