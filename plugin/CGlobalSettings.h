#pragma once

#include "core/CCriticalSection.h"
#include "core/CLockedListenerList.h"
#include "core/CTextString.h"
#include "params/CMIDICCSettingList.h"
#include "params/CParamInfoVector.h"
#include "params/IClassIdentified.h"
#include "plugin/IGlobalSettings.h"

#include <cstdint>
#include <mutex>
#include <string>

class CProductPaths;
class IParamInfoList;

/**
 * The global preferences of one plug-in library (see IGlobalSettings). One
 * instance per library (GetInstance), built before any effect and shared by
 * all of them; the first effect sizes the default mappings to its parameters
 * and reads global.pref (InitializeOnce).
 *
 * Document (root "GlobalSettings", one element per key, printed form):
 * "version" 1; "skinFile", relative to the data folder when it lies inside
 * it; "inputCCSettings" and "outputCCSettings", each "itemCount" and one
 * MIDI controller record per default mapping ("item0", "item1", ...).
 * Reading takes the file's first element whatever its name, reads one
 * record per existing default mapping (the count in the file is not used)
 * and keeps a record unchanged when its entry is missing or fails to read.
 *
 * Three locks, one per part (skin file, input defaults, output defaults),
 * each always taken alone; a fourth serialises the first initialisation, a
 * fifth the saves.
 *
 * A file that exists but cannot be read (damaged, cut short, not XML) is
 * never saved over: the save that would replace it keeps it beside the new
 * one, once, so nothing the user had there is lost without a word.
 */
class CGlobalSettings : public IGlobalSettings, public virtual IClassIdentified
{
public:
    static constexpr const char* CLASS_ID = "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}";

    /** The skin file starts as the factory skin; the default mapping lists start empty. `paths` is not owned.
     */
    explicit CGlobalSettings(const CProductPaths* paths);
    CGlobalSettings(const CGlobalSettings&) = delete;
    CGlobalSettings& operator=(const CGlobalSettings&) = delete;
    ~CGlobalSettings() override = default;

    /** The library's instance, over CProductPaths::GetInstance. */
    static CGlobalSettings& GetInstance();

    /**
     * Copies the host input descriptions ("Bypass" first) and the output
     * descriptions, sizes the default mapping lists to them and gives every
     * record its factory mapping.
     */
    void InitDefaults(const IParamInfoList& hostInputs, const IParamInfoList& outputs);

    /**
     * The first effect's start-up: InitDefaults, then Load, once per library.
     * True for the caller that did it; later callers get false at once, and
     * a caller that comes while the first is still reading waits for it, so
     * every caller returns with the defaults ready to copy.
     */
    bool InitializeOnce(const IParamInfoList& hostInputs, const IParamInfoList& outputs);
    bool IsInitialized() const;

    /** The document side: see the class comment. The result is the AND of the four keys. */
    bool WriteTo(IOutputArchive& archive) const;
    bool ReadFrom(IInputArchive& archive);

    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override { return WriteTo(archive); }
    bool Read(IInputArchive& archive) override { return ReadFrom(archive); }

    bool Load() override;
    bool Save(SFileWriteResult* outcome = nullptr) override;
    bool TakeKeptUnreadableFile(CTextString& keptPath) override;
    void SetSkinFile(const char* path) override;
    void SetInputCCDefaults(const IMIDICCSettingList& list) override;
    void SetOutputCCDefaults(const IMIDICCSettingList& list) override;
    void GetSkinFile(CTextString& path) const override;
    void CopyInputCCDefaultsTo(IMIDICCSettingArray& list) const override;
    void CopyOutputCCDefaultsTo(IMIDICCSettingArray& list) const override;
    void GetDefaultSkinFile(CTextString& path) const override;
    void ResetInputCCDefaults(IMIDICCSettingArray& list) const override;
    void ResetOutputCCDefaults(IMIDICCSettingArray& list) const override;
    INotifier* GetInputCCDefaultsNotifier() override { return &m_inputDefaultsNotifier; }
    INotifier* GetOutputCCDefaultsNotifier() override { return &m_outputDefaultsNotifier; }
    INotifier* GetSkinFileNotifier() override { return &m_skinFileNotifier; }

private:
    /** A file at the preferences' path as Load found it: which one, to know it again when it is saved over.
     */
    struct SFoundFile
    {
        bool unreadable = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0;
        /** Where it was when a save last moved it aside (links followed). */
        std::string path;
    };

    static void Reset(IMIDICCSettingArray& list, const CParamInfoVector& descriptions, int32_t channel);
    /** Notes whether the file at `path` that failed to load is a regular file whose bytes would be lost. */
    void NoteUnreadable(const char* path);
    /**
     * Before a save: moves the unreadable file Load found, when it is still there, to a free name beside
     * it ("global.pref.bad", then "global.pref.bad.1", ...), which is returned; empty when there is none.
     * False, with the system's reason, when it could not be moved.
     */
    bool KeepUnreadable(const char* path, std::string& kept, SFileWriteResult& outcome);

    CMIDICCSettingList m_inputDefaults;
    CMIDICCSettingList m_outputDefaults;
    CTextString m_skinFile;
    const CProductPaths* m_paths;
    CLockedListenerList m_inputDefaultsNotifier;
    CLockedListenerList m_outputDefaultsNotifier;
    CLockedListenerList m_skinFileNotifier;
    CParamInfoVector m_inputDescriptions;
    CParamInfoVector m_outputDescriptions;
    mutable CCriticalSection m_inputLock;
    mutable CCriticalSection m_outputLock;
    mutable CCriticalSection m_skinLock;
    CTextString m_dataFolder;
    mutable std::mutex m_initLock;
    bool m_initialized = false;
    /** Guards the two below and orders the saves, which may move the file they found aside. */
    std::mutex m_fileLock;
    SFoundFile m_found;
    CTextString m_keptToTell;
};
