/*
 * Works out a fixed set of file locations from a data folder and a user folder and keeps them as
 * text. The default constructor derives both folders from the path of the module holding this
 * code, the other takes them as given. Build runs last in both, since it reads the folders and
 * joins fixed names onto them through AppendPart.
 */
#include "core/CProductPaths.h"

#include "core/CFilePath.h"
#include "core/CModuleFile.h"

namespace
{
const char* const kMakerFolder = "Torvane Audio";
} // namespace

CProductPaths::CProductPaths()
{
    const CModuleFile module = CModuleFile::FromAddress();
    m_dataFolder = CFilePath::GetModuleDataFolder(module.GetPath());
    // Without a configuration folder there is no per-user folder (and no global preferences).
    if (CFilePath::GetUserConfigFolder().GetLength() > 0)
    {
        m_userFolder = CFilePath::GetUserDataFolder(kMakerFolder, module.GetPath());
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
    // Initialisation of a local static is thread-safe, so simultaneous first calls still build one
    // instance.
    static CProductPaths s_instance;
    return s_instance;
}

void CProductPaths::AppendPart(CTextString& path, const char* part)
{
    const int32_t length = path.GetLength();
    // The length test also guards the index below. "/a" and "/a/" both give "/a/Model"; an empty
    // path gets no slash and gives "Model", so it does not turn into a path from the root.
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
    // Joining onto an empty folder would give the relative path "global.pref", so the path stays
    // empty instead.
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
    return CFilePath::GetUserConfigFolder();
}
