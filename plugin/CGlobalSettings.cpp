/*
 * Holds the preferences shared by all effects of the library, namely the skin file and the default
 * controller mappings, and moves them to and from one XML file. Start-up first sizes the mappings
 * from the parameter descriptions and then loads the file over them, because reading fills only
 * records that already exist. Effects afterwards copy values in and out under a lock per part.
 * Loading also remembers a file it could not parse, and the next save uses that memory to move the
 * file aside before writing, putting it back if the write fails.
 */
#include "plugin/CGlobalSettings.h"

#include "core/CFilePath.h"
#include "core/CProductPaths.h"
#include "core/CScopedLock.h"
#include "core/CXMLArchive.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"
#include "params/IParamInfo.h"
#include "plugin/MIDICCSettingsCopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const char* const kRootName = "GlobalSettings";
const char* const kItemPrefix = "item";
const int32_t kDocumentVersion = 1;
const int32_t kFactoryControllerNumber = 65;
const int32_t kAnyChannel = 0;
const int32_t kFirstChannel = 1;
/** What an unreadable file is renamed to, followed by ".1", ".2", ... while that name is taken. */
const char* const kKeptSuffix = ".bad";
// Bounds the search for a free name: the plain suffix, then ".bad.1" up to ".bad.99".
const int kKeptNames = 100;

/** A default mapping list as a list object: "itemCount", then "item0", "item1", ... */
class CMappingListWriter : public IWritable
{
public:
    explicit CMappingListWriter(const CMIDICCSettingList& list) : m_list(list) {}

    bool Write(IOutputArchive& archive) const override
    {
        const int32_t count = m_list.GetCount();
        bool result = archive.WriteInt(MakeCountKey(kItemPrefix).GetText(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            const auto* record = dynamic_cast<const IWritable*>(m_list.GetAt(i));
            // A record that is not writable is skipped and turns the result false. The earlier
            // result is tested last, so one failure does not stop later records from being
            // written.
            result = record != nullptr &&
                     archive.WriteObject(MakeItemKey(kItemPrefix, i).GetText(), *record) && result;
        }
        return result;
    }

private:
    const CMIDICCSettingList& m_list;
};

/**
 * Reads one entry per existing record; the list keeps its size. A record
 * reads field by field, as the effect state's mappings do: a field that
 * cannot be read keeps its value and every other field, and every other
 * record, still comes from the file. The result says whether all read.
 */
class CMappingListReader : public IReadable
{
public:
    explicit CMappingListReader(CMIDICCSettingList& list) : m_list(list) {}

    bool Read(IInputArchive& archive) override
    {
        bool result = true;
        const int32_t count = m_list.GetCount();
        for (int32_t i = 0; i < count; ++i)
        {
            auto* record = dynamic_cast<CMIDICCSetting*>(m_list.GetAt(i));
            if (record == nullptr)
            {
                result = false;
                continue;
            }
            // Read into a copy (the record clamps what it reads) and taken over whole, read or not.
            CMIDICCSetting copy(*record);
            // ReadObject stands before the earlier result in the AND, so a failed record does not
            // keep the following ones from being read.
            result = archive.ReadObject(MakeItemKey(kItemPrefix, i).GetText(), copy) && result;
            *record = copy;
        }
        return result;
    }

private:
    CMIDICCSettingList& m_list;
};
} // namespace

// With null paths the skin file and data folder stay empty, and Load and Save return false without
// touching the disk.
CGlobalSettings::CGlobalSettings(const CProductPaths* paths) : m_paths(paths)
{
    if (m_paths != nullptr)
    {
        m_skinFile.Assign(m_paths->GetDefaultSkinPath());
        m_dataFolder.Assign(m_paths->GetDataFolder());
    }
}

CGlobalSettings& CGlobalSettings::GetInstance()
{
    // A function-local static is constructed once, even when several threads arrive here together.
    static CGlobalSettings s_instance(&CProductPaths::GetInstance());
    return s_instance;
}

void CGlobalSettings::InitDefaults(const IParamInfoList& hostInputs, const IParamInfoList& outputs)
{
    {
        // ResetInputCCDefaults below takes m_inputLock again on the same thread, so the lock has
        // to be re-entrant. The descriptions are assigned first because both the record count and
        // each record's range come from them.
        CScopedLock guard(m_inputLock);
        m_inputDescriptions.Assign(hostInputs);
        m_inputDefaults.SetCount(m_inputDescriptions.GetCount());
        ResetInputCCDefaults(m_inputDefaults);
    }
    {
        CScopedLock guard(m_outputLock);
        m_outputDescriptions.Assign(outputs);
        m_outputDefaults.SetCount(m_outputDescriptions.GetCount());
        ResetOutputCCDefaults(m_outputDefaults);
    }
}

bool CGlobalSettings::InitializeOnce(const IParamInfoList& hostInputs, const IParamInfoList& outputs)
{
    // Held through the whole load, which makes a second caller wait until the defaults are
    // complete. IsInitialized waits on the same mutex.
    std::lock_guard<std::mutex> guard(m_initLock);
    if (m_initialized)
    {
        return false;
    }
    InitDefaults(hostInputs, outputs);
    Load();
    // Set whatever Load returned: without a preferences file the factory values stand, and later
    // effects do not try the file again.
    m_initialized = true;
    return true;
}

bool CGlobalSettings::IsInitialized() const
{
    std::lock_guard<std::mutex> guard(m_initLock);
    return m_initialized;
}

void CGlobalSettings::Reset(IMIDICCSettingArray& list, const CParamInfoVector& descriptions, int32_t channel)
{
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        IMIDICCSetting* record = list.GetAt(i);
        if (record == nullptr)
        {
            continue;
        }
        record->SetChannel(channel);
        record->SetValue(false);
        record->SetNumber(kFactoryControllerNumber);
        // The list may be the caller's own and longer than the descriptions; records past their
        // end get the factory mapping but keep their minimum and maximum.
        if (i < descriptions.GetCount())
        {
            const IParamInfo* description = descriptions.GetAt(i);
            record->SetMin(description->GetMin());
            record->SetMax(description->GetMax());
        }
    }
}

void CGlobalSettings::ResetInputCCDefaults(IMIDICCSettingArray& list) const
{
    // The lock protects the descriptions, not the list passed in, unless that list is
    // m_inputDefaults itself.
    CScopedLock guard(m_inputLock);
    Reset(list, m_inputDescriptions, kAnyChannel);
}

void CGlobalSettings::ResetOutputCCDefaults(IMIDICCSettingArray& list) const
{
    CScopedLock guard(m_outputLock);
    Reset(list, m_outputDescriptions, kFirstChannel);
}

bool CGlobalSettings::Load()
{
    const char* path = m_paths != nullptr ? m_paths->GetGlobalPrefsPath() : "";
    if (path[0] == '\0')
    {
        return false;
    }
    // The factory skin goes in before the file is read, so a file that lacks the skin key, or no
    // file at all, leaves the factory skin and not the one set earlier.
    CTextString factorySkin;
    GetDefaultSkinFile(factorySkin);
    SetSkinFile(factorySkin.GetText());

    CXMLArchive document(kRootName);
    if (document.LoadFile(path))
    {
        // A file that parsed needs no keeping, so this forgets one noted by an earlier Load. A
        // false result from ReadFrom does not count as unreadable.
        NoteUnreadable(nullptr);
        return ReadFrom(document);
    }
    // Also reached when there is no file; stat then fails and nothing is noted.
    NoteUnreadable(path);
    {
        CScopedLock guard(m_inputLock);
        ResetInputCCDefaults(m_inputDefaults);
    }
    {
        CScopedLock guard(m_outputLock);
        ResetOutputCCDefaults(m_outputDefaults);
    }
    return false;
}

bool CGlobalSettings::Save(SFileWriteResult* outcome)
{
    const char* path = m_paths != nullptr ? m_paths->GetGlobalPrefsPath() : "";
    if (path[0] == '\0')
    {
        return false;
    }
    CXMLArchive document(kRootName);
    // The document is built before m_fileLock is taken, so the locks of the three parts are
    // released by then and are never held together with the file lock.
    const bool written = WriteTo(document);
    const std::lock_guard<std::mutex> guard(m_fileLock);
    SFileWriteResult result;
    std::string kept;
    // On failure SaveFile is not called, so the unreadable file is not overwritten, and `result`
    // already carries the reason.
    bool saved = KeepUnreadable(path, kept, result);
    // Through a link, the file it named was moved aside: the new one takes its place, and the link names it.
    saved = saved && document.SaveFile(kept.empty() ? path : m_found.path.c_str(), &result);
    if (!kept.empty())
    {
        // A rename within a folder leaves the device, inode, size and modification time alone, so
        // after moving the file back the identity in m_found still matches at the next save.
        if (saved)
        {
            m_keptToTell.Assign(kept.c_str());
        }
        else if (std::rename(kept.c_str(), m_found.path.c_str()) == 0)
        {
            // Back where it was found, for the next save to keep.
            m_found.unreadable = true;
        }
        else
        {
            // It stays kept, and is told so.
            m_keptToTell.Assign(kept.c_str());
        }
    }
    if (outcome != nullptr)
    {
        *outcome = result;
    }
    // A document with a failed key is still saved, but the caller gets false.
    return saved && written;
}

bool CGlobalSettings::TakeKeptUnreadableFile(CTextString& keptPath)
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_keptToTell.GetLength() == 0)
    {
        return false;
    }
    // The path is handed out once: it is emptied here, and later calls return false until another
    // save keeps a file.
    keptPath.Assign(m_keptToTell);
    m_keptToTell.Assign("");
    return true;
}

void CGlobalSettings::NoteUnreadable(const char* path)
{
    SFoundFile found;
    struct stat status = {};
    // stat follows links, so the identity is that of the file a link names. Directories and
    // devices are not noted.
    if (path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode))
    {
        found.unreadable = true;
        found.device = static_cast<uint64_t>(status.st_dev);
        found.inode = static_cast<uint64_t>(status.st_ino);
        found.size = static_cast<int64_t>(status.st_size);
        // Seconds and nanoseconds joined in one number, so 2 s and 5 ns give 2000000005.
        // KeepUnreadable must compute it the same way for the comparison to hold.
        found.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
    const std::lock_guard<std::mutex> guard(m_fileLock);
    m_found = found;
}

// The caller holds m_fileLock, since m_found is read and changed here without taking it.
bool CGlobalSettings::KeepUnreadable(const char* path, std::string& kept, SFileWriteResult& outcome)
{
    if (!m_found.unreadable)
    {
        return true;
    }
    // Cleared up front so that a file is kept once; the failure paths below set it again, and the
    // next save then retries.
    m_found.unreadable = false;
    // Through a link, the file it names is kept (beside itself), and the link stays a link.
    char resolved[PATH_MAX];
    struct stat status = {};
    // All of device, inode, size and time must match. An inode alone would not show that the same
    // file had been rewritten in place.
    if (::realpath(path, resolved) == nullptr || ::stat(resolved, &status) != 0 ||
        static_cast<uint64_t>(status.st_dev) != m_found.device ||
        static_cast<uint64_t>(status.st_ino) != m_found.inode ||
        static_cast<int64_t>(status.st_size) != m_found.size ||
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec != m_found.modified)
    {
        // Gone or written since it was found (by another process, say): nothing of what Load saw is left.
        return true;
    }
    m_found.path = resolved;
    for (int i = 0; i < kKeptNames; ++i)
    {
        std::string name = m_found.path + kKeptSuffix;
        if (i > 0)
        {
            name += "." + std::to_string(i);
        }
        struct stat taken = {};
        // lstat looks at the name itself, so even a link that points nowhere counts as taken;
        // rename would silently replace whatever had the name.
        if (::lstat(name.c_str(), &taken) == 0)
        {
            continue;
        }
        if (std::rename(m_found.path.c_str(), name.c_str()) != 0)
        {
            outcome = SFileWriteResult{EFileWrite::Failed, errno};
            m_found.unreadable = true;
            return false;
        }
        kept = name;
        return true;
    }
    // All 100 names are taken. No system call failed here, so EEXIST is supplied as the reason.
    outcome = SFileWriteResult{EFileWrite::Failed, EEXIST};
    m_found.unreadable = true;
    return false;
}

bool CGlobalSettings::WriteTo(IOutputArchive& archive) const
{
    bool result = archive.WriteInt("version", kDocumentVersion);
    {
        CScopedLock guard(m_skinLock);
        // The path is made relative in a copy; m_skinFile keeps the form it had in memory.
        CTextString skinFile(m_skinFile);
        CFilePath::MakeRelative(skinFile, m_dataFolder.GetText());
        result = archive.WriteString("skinFile", skinFile.GetText()) && result;
    }
    {
        CScopedLock guard(m_inputLock);
        result = archive.WriteObject("inputCCSettings", CMappingListWriter(m_inputDefaults)) && result;
    }
    {
        CScopedLock guard(m_outputLock);
        result = archive.WriteObject("outputCCSettings", CMappingListWriter(m_outputDefaults)) && result;
    }
    return result;
}

bool CGlobalSettings::ReadFrom(IInputArchive& archive)
{
    int32_t version = 0;
    // Only a missing or unreadable version affects the result; the number itself is not compared
    // with kDocumentVersion.
    bool result = archive.ReadInt("version", version);

    char* text = nullptr;
    if (archive.ReadString("skinFile", text))
    {
        CTextString skinFile(text != nullptr ? text : "");
        // ReadString hands over an array that the caller must free; its text has been copied just
        // above.
        delete[] text;
        // Needs no lock: the copy is local, and m_dataFolder is assigned only in the constructor.
        CFilePath::MakeAbsolute(skinFile, m_dataFolder.GetText());
        CScopedLock guard(m_skinLock);
        m_skinFile.Assign(skinFile);
    }
    else
    {
        result = false;
    }
    {
        CScopedLock guard(m_inputLock);
        CMappingListReader reader(m_inputDefaults);
        result = archive.ReadObject("inputCCSettings", reader) && result;
    }
    {
        CScopedLock guard(m_outputLock);
        CMappingListReader reader(m_outputDefaults);
        result = archive.ReadObject("outputCCSettings", reader) && result;
    }
    return result;
}

void CGlobalSettings::SetSkinFile(const char* path)
{
    CScopedLock guard(m_skinLock);
    m_skinFile.Assign(path != nullptr ? path : "");
}

void CGlobalSettings::GetSkinFile(CTextString& path) const
{
    CScopedLock guard(m_skinLock);
    path.Assign(m_skinFile);
}

void CGlobalSettings::GetDefaultSkinFile(CTextString& path) const
{
    path.Assign(m_paths != nullptr ? m_paths->GetDefaultSkinPath() : "");
}

void CGlobalSettings::SetInputCCDefaults(const IMIDICCSettingList& list)
{
    CScopedLock guard(m_inputLock);
    CopyMIDICCSettings(list, m_inputDefaults);
    // The listeners are triggered with m_inputLock still held, so they must not wait for another
    // thread that needs these defaults.
    m_inputDefaultsNotifier.Trigger();
}

void CGlobalSettings::SetOutputCCDefaults(const IMIDICCSettingList& list)
{
    CScopedLock guard(m_outputLock);
    CopyMIDICCSettings(list, m_outputDefaults);
    m_outputDefaultsNotifier.Trigger();
}

void CGlobalSettings::CopyInputCCDefaultsTo(IMIDICCSettingArray& list) const
{
    CScopedLock guard(m_inputLock);
    CopyMIDICCSettings(m_inputDefaults, list);
}

void CGlobalSettings::CopyOutputCCDefaultsTo(IMIDICCSettingArray& list) const
{
    CScopedLock guard(m_outputLock);
    CopyMIDICCSettings(m_outputDefaults, list);
}
