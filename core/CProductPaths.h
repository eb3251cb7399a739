#pragma once

#include "core/CTextString.h"
#include "core/IProductPaths.h"

/**
 * The six file locations of one plug-in library (see IProductPaths). D is
 * the data folder, U the per-user folder; each path joins its parts with a
 * '/' wherever the left part is not empty and does not end with one.
 *
 * One instance per library (GetInstance), built on first use and destroyed
 * when the library unloads. Immutable once built, so any thread may read it.
 */
class CProductPaths : public IProductPaths
{
public:
    /**
     * The locations of the library that holds this code: D is
     * "<library base name> data" beside the library; U is
     * "$XDG_CONFIG_HOME (else ~/.config)/Torvane Audio/<library base name>",
     * created (with its parents) when missing. Without a usable per-user
     * base folder U stays "" and so does the global preferences path, so
     * nothing is read or written in whatever folder the host runs in.
     */
    CProductPaths();
    /** The locations under the given folders; nothing is created. An empty user folder leaves the global
     * preferences path empty. */
    CProductPaths(const char* dataFolder, const char* userFolder);
    ~CProductPaths() override = default;

    /** The library's instance. */
    static CProductPaths& GetInstance();

    const char* GetModelPath() const override { return m_modelPath.GetText(); }
    const char* GetSharedModelPath() const override { return m_sharedModelPath.GetText(); }
    const char* GetManualPath() const override { return m_manualPath.GetText(); }
    const char* GetGlobalPrefsPath() const override { return m_globalPrefsPath.GetText(); }
    const char* GetDefaultSkinPath() const override { return m_defaultSkinPath.GetText(); }
    const char* GetFactoryPresetsPath() const override { return m_factoryPresetsPath.GetText(); }

    /** D, without a trailing '/'. */
    const char* GetDataFolder() const { return m_dataFolder.GetText(); }
    /** U, without a trailing '/'; "" when there is none. */
    const char* GetUserFolder() const { return m_userFolder.GetText(); }

    /**
     * The per-user base folder: $XDG_CONFIG_HOME when it is an absolute path,
     * else $HOME/.config (the home folder from the password database when
     * $HOME is not absolute); "" when none is known.
     */
    static CTextString GetUserConfigFolder();

private:
    void Build();
    /** Appends `part` to `path`, with a '/' between them when needed. */
    static void AppendPart(CTextString& path, const char* part);

    CTextString m_modelPath;
    CTextString m_sharedModelPath;
    CTextString m_manualPath;
    CTextString m_globalPrefsPath;
    CTextString m_defaultSkinPath;
    CTextString m_factoryPresetsPath;
    CTextString m_dataFolder;
    CTextString m_userFolder;
};
