#pragma once

/**
 * The product's file locations, found relative to the plug-in library: the
 * data folder beside it ("<library base name> data") holds the models, the
 * factory skin, the factory programs and the manual; the per-user folder
 * holds the global preferences. Each getter answers the full path, "" when
 * there is none.
 */
class IProductPaths
{
public:
    /** Data folder/Model/model.model */
    virtual const char* GetModelPath() const = 0;
    /** Data folder/Model/shared.model */
    virtual const char* GetSharedModelPath() const = 0;
    /** Data folder/manual.pdf */
    virtual const char* GetManualPath() const = 0;
    /** Per-user folder/global.pref */
    virtual const char* GetGlobalPrefsPath() const = 0;
    /** Data folder/Skins/default.xml */
    virtual const char* GetDefaultSkinPath() const = 0;
    /** Data folder/Presets/factory.presets */
    virtual const char* GetFactoryPresetsPath() const = 0;
    virtual ~IProductPaths() = default;
};
