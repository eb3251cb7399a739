#pragma once

#include "core/FileWriting.h"

class CTextString;
class IMIDICCSettingArray;
class IMIDICCSettingList;
class INotifier;

/**
 * The preferences that every instance of a plug-in library shares: the
 * global skin file and the default MIDI controller mappings for inputs and
 * outputs, kept in global.pref in the per-user folder. Safe on any thread;
 * the GUI threads of the instances use it.
 */
class IGlobalSettings
{
public:
    /**
     * Reads global.pref; true when the file was read completely. The skin
     * file falls back to the factory skin first, so a file without one
     * leaves the factory skin; a missing or unreadable file also resets both
     * default mapping lists to the factory records. Nothing happens (false)
     * without a global preferences path.
     */
    virtual bool Load() = 0;
    /**
     * Writes global.pref in the printed form; false without a path or when writing failed. With a path,
     * `outcome` (when given) says how the write went; without one it is left as it was. A file that Load
     * found but could not read is not replaced: it is kept beside the new one (TakeKeptUnreadableFile).
     */
    virtual bool Save(SFileWriteResult* outcome = nullptr) = 0;
    /**
     * Once after the save that kept aside the global.pref that Load could not read: its new path. False
     * when there is nothing (more) to tell.
     */
    virtual bool TakeKeptUnreadableFile(CTextString& keptPath) = 0;
    /** Notifies nobody. */
    virtual void SetSkinFile(const char* path) = 0;
    /** Copies the list into the input defaults (up to the smaller count), then notifies their listeners. */
    virtual void SetInputCCDefaults(const IMIDICCSettingList& list) = 0;
    /** The same for the output defaults. */
    virtual void SetOutputCCDefaults(const IMIDICCSettingList& list) = 0;
    virtual void GetSkinFile(CTextString& path) const = 0;
    /** Copies the input defaults into the list (up to the smaller count). */
    virtual void CopyInputCCDefaultsTo(IMIDICCSettingArray& list) const = 0;
    virtual void CopyOutputCCDefaultsTo(IMIDICCSettingArray& list) const = 0;
    /** The factory skin file of the product. */
    virtual void GetDefaultSkinFile(CTextString& path) const = 0;
    /**
     * Gives every record the factory input mapping: any channel (0), disabled,
     * controller 65, the range of its host input parameter; the curve stays.
     */
    virtual void ResetInputCCDefaults(IMIDICCSettingArray& list) const = 0;
    /** The factory output mapping: channel 1, disabled, controller 65, the range of its output value. */
    virtual void ResetOutputCCDefaults(IMIDICCSettingArray& list) const = 0;
    /**
     * Notified after the input defaults changed, on the changing thread,
     * while the input defaults are locked: a listener may read them on that
     * thread (the lock is re-entrant).
     */
    virtual INotifier* GetInputCCDefaultsNotifier() = 0;
    virtual INotifier* GetOutputCCDefaultsNotifier() = 0;
    /** Fired by whoever changes the global skin; the settings themselves never fire it. */
    virtual INotifier* GetSkinFileNotifier() = 0;
    virtual ~IGlobalSettings() = default;
};
