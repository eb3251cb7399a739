#include "core/CProductPaths.h"

#include "core/CFilePath.h"
#include "core/CModuleFile.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kMakerFolder = "Torvane Audio";
const char* const kDataFolderSuffix = " data";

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

CProductPaths::CProductPaths()
{
    const CModuleFile module = CModuleFile::FromAddress();
    // A library file without an extension is named by its whole file name.
    CTextString baseName = CFilePath::GetBaseName(module.GetPath());
    if (baseName.GetLength() == 0)
    {
        baseName = module.GetFileName();
    }
    if (module.GetPath()[0] != '\0')
    {
        m_dataFolder = CFilePath::GetFolder(module.GetPath());
        m_dataFolder.Append(baseName);
        m_dataFolder.Append(kDataFolderSuffix);
    }
    const CTextString configFolder = GetUserConfigFolder();
    if (configFolder.GetLength() > 0)
    {
        m_userFolder = configFolder;
        AppendPart(m_userFolder, kMakerFolder);
        AppendPart(m_userFolder, baseName.GetText());
        CreateFolderChain(m_userFolder);
    }
    Build();
}

CProductPaths::CProductPaths(const char* dataFolder, const char* userFolder)
    : m_dataFolder(dataFolder != nullptr ? dataFolder : ""),
      m_userFolder(userFolder != nullptr ? userFolder : "")
{
    Build();
}

CProductPaths& CProductPaths::GetInstance()
{
    static CProductPaths s_instance;
    return s_instance;
}

void CProductPaths::AppendPart(CTextString& path, const char* part)
{
    const int32_t length = path.GetLength();
    if (length > 0 && path.GetText()[length - 1] != '/')
    {
        path.Append("/");
    }
    path.Append(part);
}

void CProductPaths::Build()
{
    m_modelPath.Assign(m_dataFolder);
    AppendPart(m_modelPath, "Model");
    AppendPart(m_modelPath, "model.model");

    m_sharedModelPath.Assign(m_dataFolder);
    AppendPart(m_sharedModelPath, "Model");
    AppendPart(m_sharedModelPath, "shared.model");

    m_manualPath.Assign(m_dataFolder);
    AppendPart(m_manualPath, "manual.pdf");

    m_globalPrefsPath.Assign("");
    if (m_userFolder.GetLength() > 0)
    {
        m_globalPrefsPath.Assign(m_userFolder);
        AppendPart(m_globalPrefsPath, "global.pref");
    }

    m_defaultSkinPath.Assign(m_dataFolder);
    AppendPart(m_defaultSkinPath, "Skins");
    AppendPart(m_defaultSkinPath, "default.xml");

    m_factoryPresetsPath.Assign(m_dataFolder);
    AppendPart(m_factoryPresetsPath, "Presets");
    AppendPart(m_factoryPresetsPath, "factory.presets");
}

CTextString CProductPaths::GetUserConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && CFilePath::IsAbsolute(config))
    {
        return CTextString(config);
    }
    CTextString folder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && CFilePath::IsAbsolute(home))
    {
        folder.Assign(home);
    }
    else
    {
        passwd entry = {};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
            !CFilePath::IsAbsolute(found->pw_dir))
        {
            return CTextString();
        }
        folder.Assign(found->pw_dir);
    }
    AppendPart(folder, ".config");
    return folder;
}
