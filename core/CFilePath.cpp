#include "core/CFilePath.h"

#include "core/CModuleFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
const char kSeparator = '/';
/** The longest file name that Linux file systems take (NAME_MAX). */
constexpr size_t kMaxNameBytes = 255;

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const char* first, const char* second)
{
    for (; *first != 0 && *second != 0; ++first, ++second)
    {
        if (LowerAscii(*first) != LowerAscii(*second))
        {
            return false;
        }
    }
    return *first == *second;
}

/** The entry of `entries` that matches `name` without regard to ASCII case; the least in byte order. */
bool LeastMatch(const std::vector<std::string>& entries, const std::string& name, std::string& entry)
{
    bool found = false;
    for (const std::string& item : entries)
    {
        if (EqualsIgnoringAsciiCase(item.c_str(), name.c_str()) && (!found || item < entry))
        {
            entry = item;
            found = true;
        }
    }
    return found;
}

/**
 * The entries of folders read lately. A skin build looks in its folder for
 * a few hundred optional files that are not there; the folder is read again
 * only when it changed since (another folder, or a later modification
 * time). A listing read within a moment of the folder's last change is not
 * kept: a change in the same tick of the file system's clock would leave
 * the modification time as it was.
 */
struct SFolderListing
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::vector<std::string> entries;
};
constexpr size_t kFolderListingsKept = 32;
constexpr int64_t kSettledFolderNs = 100000000;

std::mutex& FolderListingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, SFolderListing>& FolderListings()
{
    // An object, not a pointer to a leaked one: a plug-in library that is unloaded takes it along.
    static std::map<std::string, SFolderListing> listings;
    return listings;
}

bool SameListing(const SFolderListing& listing, const struct stat& info)
{
    return listing.device == info.st_dev && listing.inode == info.st_ino &&
           listing.modified.tv_sec == info.st_mtim.tv_sec && listing.modified.tv_nsec == info.st_mtim.tv_nsec;
}

/** The entry of `folder` that matches `name` without regard to ASCII case; the least in byte order. */
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& entry)
{
    const std::string path = folder.empty() ? "." : folder;
    struct stat info
    {
    };
    const bool known = stat(path.c_str(), &info) == 0;
    if (known)
    {
        std::lock_guard<std::mutex> lock(FolderListingsMutex());
        const auto cached = FolderListings().find(path);
        if (cached != FolderListings().end() && SameListing(cached->second, info))
        {
            return LeastMatch(cached->second.entries, name, entry);
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
    {
        return false;
    }
    SFolderListing listing;
    while (const dirent* item = readdir(directory))
    {
        listing.entries.emplace_back(item->d_name);
    }
    closedir(directory);
    const bool found = LeastMatch(listing.entries, name, entry);
    const int64_t sinceChange = (static_cast<int64_t>(now.tv_sec) - info.st_mtim.tv_sec) * 1000000000 +
                                (now.tv_nsec - info.st_mtim.tv_nsec);
    if (known && sinceChange > kSettledFolderNs)
    {
        listing.device = info.st_dev;
        listing.inode = info.st_ino;
        listing.modified = info.st_mtim;
        std::lock_guard<std::mutex> lock(FolderListingsMutex());
        std::map<std::string, SFolderListing>& listings = FolderListings();
        if (listings.size() >= kFolderListingsKept && listings.find(path) == listings.end())
        {
            listings.clear();
        }
        listings[path] = std::move(listing);
    }
    return found;
}
} // namespace

bool CFilePath::IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == kSeparator;
}

CTextString CFilePath::GetFolder(const char* path)
{
    CTextString folder;
    if (path == nullptr)
    {
        return folder;
    }
    const char* last = strrchr(path, kSeparator);
    if (last != nullptr)
    {
        folder.Append(path, static_cast<int32_t>(last - path + 1), true);
    }
    return folder;
}

CTextString CFilePath::GetBaseName(const char* path)
{
    CTextString base;
    if (path == nullptr)
    {
        return base;
    }
    const char* last = strrchr(path, kSeparator);
    const char* name = last != nullptr ? last + 1 : path;
    const char* dot = strrchr(name, '.');
    if (dot != nullptr)
    {
        base.Append(name, static_cast<int32_t>(dot - name), true);
    }
    return base;
}

void CFilePath::InsertBeforeExtension(CTextString& path, const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    // A '.' in a folder's name is no extension: inserting there would name another folder.
    // '\' separates as '/' does, as in Normalize: paths stored by another system.
    const char* begin = path.GetText();
    const char* name = begin;
    for (const char* c = begin; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
        {
            name = c + 1;
        }
    }
    const char* dot = strrchr(name, '.');
    if (dot != nullptr)
    {
        path.Insert(text, static_cast<int32_t>(dot - begin));
    }
    else
    {
        path.Append(text);
    }
}

void CFilePath::Normalize(CTextString& path)
{
    const std::string source = path.GetText();
    if (source.empty())
    {
        return;
    }
    std::string result;
    result.reserve(source.size());
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    if (isSeparator(source.front()))
    {
        result += kSeparator;
    }
    size_t position = 0;
    bool first = true;
    while (position < source.size())
    {
        while (position < source.size() && isSeparator(source[position]))
        {
            ++position;
        }
        const size_t start = position;
        while (position < source.size() && !isSeparator(source[position]))
        {
            ++position;
        }
        if (position > start)
        {
            if (!first)
            {
                result += kSeparator;
            }
            result.append(source, start, position - start);
            first = false;
        }
    }
    if (isSeparator(source.back()) && result.back() != kSeparator)
    {
        result += kSeparator;
    }
    path.Assign(result.c_str());
}

void CFilePath::ToParentFolder(CTextString& path)
{
    Normalize(path);
    const char* text = path.GetText();
    int32_t end = path.GetLength();
    if (end > 1 && text[end - 1] == kSeparator)
    {
        --end;
    }
    int32_t cut = end - 1;
    while (cut > 0 && text[cut] != kSeparator)
    {
        --cut;
    }
    if (cut > 0)
    {
        CTextString parent;
        path.Left(cut, parent);
        path = parent;
    }
}

bool CFilePath::MakeAbsolute(CTextString& path, const char* baseFolder)
{
    if (IsAbsolute(path.GetText()))
    {
        return false;
    }
    CTextString result(baseFolder);
    Normalize(result);
    if (result.GetLength() > 0 && result.GetText()[result.GetLength() - 1] != kSeparator)
    {
        result.Append("/");
    }
    result.Append(path);
    path = result;
    return true;
}

bool CFilePath::MakeRelative(CTextString& path, const char* baseFolder)
{
    Normalize(path);
    if (baseFolder == nullptr || baseFolder[0] == 0)
    {
        return false;
    }
    CTextString prefix(baseFolder);
    prefix.Append("/");
    Normalize(prefix);
    CTextString lowerPath(path);
    lowerPath.ToLower();
    prefix.ToLower();
    const int32_t length = prefix.GetLength();
    if (lowerPath.GetLength() < length || strncmp(lowerPath.GetText(), prefix.GetText(), length) != 0)
    {
        return false;
    }
    CTextString rest(path.GetTextFrom(length));
    path = rest;
    return true;
}

bool CFilePath::FindExisting(const char* path, CTextString& found)
{
    if (path == nullptr || path[0] == 0)
    {
        return false;
    }
    if (Exists(path))
    {
        found.Assign(path);
        return true;
    }
    CTextString normalized(path);
    Normalize(normalized);
    const std::string text = normalized.GetText();
    std::vector<std::string> components;
    size_t position = 0;
    while (position < text.size())
    {
        const size_t next = text.find(kSeparator, position);
        const size_t end = next == std::string::npos ? text.size() : next;
        if (end > position)
        {
            components.push_back(text.substr(position, end - position));
        }
        position = end + 1;
    }
    // No file system names a file so long: a folder scan for it would find nothing, at a cost.
    for (const std::string& component : components)
    {
        if (component.size() > kMaxNameBytes)
        {
            return false;
        }
    }
    std::string resolved = IsAbsolute(text.c_str()) ? "/" : "";
    size_t first = 0;
    if (components.size() > 1)
    {
        // Mostly only the last part differs (a file looked for in a folder that is there): when the folder
        // exists as written, every part before it does, and the walk starts at the last part.
        std::string folder = resolved;
        for (size_t i = 0; i + 1 < components.size(); ++i)
        {
            folder += components[i];
            folder += kSeparator;
        }
        if (Exists(folder))
        {
            resolved = folder;
            first = components.size() - 1;
        }
    }
    for (size_t i = first; i < components.size(); ++i)
    {
        std::string candidate = resolved + components[i];
        if (!Exists(candidate))
        {
            std::string entry;
            if (!FindEntryIgnoringCase(resolved, components[i], entry))
            {
                return false;
            }
            candidate = resolved + entry;
        }
        resolved = candidate;
        if (i + 1 < components.size())
        {
            resolved += kSeparator;
        }
    }
    if (text.back() == kSeparator && resolved.back() != kSeparator)
    {
        resolved += kSeparator;
    }
    found.Assign(resolved.c_str());
    return true;
}

namespace
{
/** Appends a part with one '/' between it and a non-empty path that does not end with one. */
void AppendPart(CTextString& path, const char* part)
{
    const int32_t length = path.GetLength();
    if (length > 0 && path.GetText()[length - 1] != '/')
    {
        path.Append("/");
    }
    path.Append(part);
}

CTextString ModuleBaseName(const char* modulePath)
{
    CTextString baseName = CFilePath::GetBaseName(modulePath);
    if (baseName.GetLength() == 0)
    {
        const char* slash = std::strrchr(modulePath, '/');
        baseName.Assign(slash != nullptr ? slash + 1 : modulePath);
    }
    return baseName;
}

/** Creates the folder and every missing folder above it (an existing folder is no error). */
bool CreateFolderChain(const CTextString& folder)
{
    std::vector<char> path(folder.GetText(), folder.GetText() + folder.GetLength() + 1);
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        if (path[i] != '/' && path[i] != '\0')
        {
            continue;
        }
        const char kept = path[i];
        path[i] = '\0';
        if (mkdir(path.data(), 0700) != 0 && errno != EEXIST)
        {
            return false;
        }
        path[i] = kept;
    }
    struct stat info = {};
    return stat(folder.GetText(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

CTextString CFilePath::GetModuleDataFolder()
{
    return GetModuleDataFolder(CModuleFile::FromAddress().GetPath());
}

CTextString CFilePath::GetModuleDataFolder(const char* modulePath)
{
    CTextString folder;
    if (modulePath == nullptr || modulePath[0] == '\0')
    {
        return folder;
    }
    folder = GetFolder(modulePath);
    folder.Append(ModuleBaseName(modulePath));
    folder.Append(" data");
    return folder;
}

CTextString CFilePath::GetUserDataFolder(const char* makerFolder)
{
    return GetUserDataFolder(makerFolder, CModuleFile::FromAddress().GetPath());
}

CTextString CFilePath::GetUserDataFolder(const char* makerFolder, const char* modulePath)
{
    CTextString folder = GetUserConfigFolder();
    AppendPart(folder, makerFolder != nullptr ? makerFolder : "");
    if (modulePath != nullptr && modulePath[0] != '\0')
    {
        AppendPart(folder, ModuleBaseName(modulePath).GetText());
    }
    // A relative path (no configuration folder) would be made in whatever folder the host runs in.
    if (IsAbsolute(folder.GetText()))
    {
        CreateFolderChain(folder);
    }
    return folder;
}

CTextString CFilePath::GetUserConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && IsAbsolute(config))
    {
        return CTextString(config);
    }
    CTextString folder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && IsAbsolute(home))
    {
        folder.Assign(home);
    }
    else
    {
        passwd entry = {};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
            !IsAbsolute(found->pw_dir))
        {
            return CTextString();
        }
        folder.Assign(found->pw_dir);
    }
    AppendPart(folder, ".config");
    return folder;
}
