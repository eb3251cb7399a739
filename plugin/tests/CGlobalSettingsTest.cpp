/*
 * Tests the plugin's global settings against real files in a temporary folder: the default MIDI CC
 * mappings for inputs and outputs and the default skin. A test usually builds a settings object
 * with factory defaults, puts a preferences file in place by saving or by hand, and calls Load,
 * then checks copied records as short texts. Since Load can return false and still apply much of a
 * file, the tests check its result and the values separately. The later tests cover what Save does
 * with a file that could not be read, who is notified of a change, and a first initialization
 * raced by several threads.
 */
#include "plugin/CGlobalSettings.h"

#include "core/CProductPaths.h"
#include "params/CMIDICCSettingList.h"
#include "params/IMIDICCSetting.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/tests/PluginTestSupport.h"
#include "testing/CFileSizeLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The save test compares this byte for byte with the start of the written file, so it has to
// follow any change to the header the settings print.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

/** A fresh folder under the temporary folder, removed with its files at the end. */
class CTempFolder
{
public:
    CTempFolder()
    {
        // Only an absolute TMPDIR is taken. Unset or relative, such as "tmp", it gives way to
        // /tmp, so the folder never depends on the working directory.
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/globalprefsXXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable copy of the
        // pattern that ends in a zero byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // An empty path marks a folder that could not be made; the destructor then has nothing to
        // remove.
        path = mkdtemp(buffer.data()) != nullptr ? buffer.data() : "";
    }
    ~CTempFolder()
    {
        if (!path.empty())
        {
            // The quotes keep a path with spaces as one shell argument.
            std::string command = "rm -rf '" + path + "'";
            // EXPECT rather than ASSERT: a failed removal fails the test, but the destructor still
            // runs to its end.
            EXPECT_EQ(0, std::system(command.c_str()));
        }
    }
    std::string path;
};

// Binary mode keeps the bytes as they are, zero bytes included. A missing file gives the same
// empty text as an empty one, so tests that care whether a file exists ask stat instead.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Replaces the whole content and follows a link at the path. The stream closes on return, so a
// Load right after it sees the text.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

/** A record's fields as one comparable text. */
std::string Describe(const IMIDICCSetting& s)
{
    // The default number format drops a zero fraction: a range of -12.0 to 12.0 prints as
    // "-12..12", while 0.25 stays "0.25". The curve appears as its number, though the file stores
    // its name.
    std::ostringstream text;
    text << "ch" << s.GetChannel() << " cc" << s.GetNumber() << (s.GetValue() ? " on" : " off") << " curve"
         << s.GetCurve() << " " << s.GetMin() << ".." << s.GetMax();
    return text.str();
}

/** A product with "Bypass" and "Gain" as host inputs and "Peak" as output, in a temporary data and user
 * folder. */
class CGlobalSettingsTest : public ::testing::Test
{
protected:
    CGlobalSettingsTest()
        : dataFolder(root.path + "/Eq data"), userFolder(root.path + "/user"),
          paths(dataFolder.c_str(), userFolder.c_str()), inputs(2, kInputs), outputs(1, kOutputs)
    {
        // Only the user folder is created. The data folder is just a name in these tests, so the
        // skin paths below are compared as text and need no files behind them.
        mkdir(userFolder.c_str(), 0700);
    }

    // Gives factory defaults without reading the file; a test calls Load itself. Each call makes a
    // separate object on the same paths, so a second one can read back what the first wrote.
    std::unique_ptr<CGlobalSettings> MakeSettings()
    {
        auto settings = std::make_unique<CGlobalSettings>(&paths);
        settings->InitDefaults(inputs, outputs);
        return settings;
    }

    // Spelled out here instead of asked from the paths object, so the tests also pin the file's
    // name and place.
    std::string PrefsPath() const { return userFolder + "/global.pref"; }

    static const CParamInfo kInputs[2];
    static const CParamInfo kOutputs[1];

    // Must stay the first member: the folders and paths below are built from its path, and as the
    // last one destroyed it removes the folder after they are gone.
    CTempFolder root;
    std::string dataFolder;
    std::string userFolder;
    // The settings are given a pointer to this object. As a fixture member it outlives those
    // created in a test body.
    CProductPaths paths;
    CParamInfoPtrList inputs;
    CParamInfoPtrList outputs;
};

// The ranges show up in the expected records: a factory mapping takes its minimum and maximum from
// its parameter, so Gain gives "-12..12" and Bypass "0..1".
const CParamInfo CGlobalSettingsTest::kInputs[2] = {
    CParamInfo("Bypass", ParamTypeBoolean, 0.0f, 1.0f, 0.0f),
    CParamInfo("Gain", ParamTypeReal, -12.0f, 12.0f, 0.0f, "dB")};
const CParamInfo CGlobalSettingsTest::kOutputs[1] = {
    CParamInfo("Peak", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB")};

// The item count and the untouched Bypass record as Save prints them. The caller adds item1, so
// the count of 2 is only right together with it.
const std::string kFactoryInputItems = "        <itemCount>2</itemCount>\n"
                                       "        <item0>\n"
                                       "            <channel>0</channel>\n"
                                       "            <version>1</version>\n"
                                       "            <number>65</number>\n"
                                       "            <enabled>0</enabled>\n"
                                       "            <curve>Linear</curve>\n"
                                       "            <min>0</min>\n"
                                       "            <max>1</max>\n"
                                       "        </item0>\n";

TEST_F(CGlobalSettingsTest, WithoutAFileTheFactoryDefaultsApply)
{
    auto settings = MakeSettings();
    // Set before the failing Load to show that Load puts the factory skin back and does not merely
    // leave the current one.
    settings->SetSkinFile("/somewhere/else.xml");
    EXPECT_FALSE(settings->Load());

    // The sizes match the fixture's parameters, two inputs and one output; a record's index is its
    // parameter's index.
    CMIDICCSettingList in(2);
    CMIDICCSettingList out(1);
    settings->CopyInputCCDefaultsTo(in);
    settings->CopyOutputCCDefaultsTo(out);
    EXPECT_EQ("ch0 cc65 off curve6 0..1", Describe(*in.GetAt(0)));
    EXPECT_EQ("ch0 cc65 off curve6 -12..12", Describe(*in.GetAt(1)));
    // Factory output records start on channel 1, input records on channel 0.
    EXPECT_EQ("ch1 cc65 off curve6 -60..0", Describe(*out.GetAt(0)));

    CTextString skin;
    settings->GetSkinFile(skin);
    EXPECT_STREQ((dataFolder + "/Skins/default.xml").c_str(), skin.GetText());
}

TEST_F(CGlobalSettingsTest, SavesThePrintedDocumentAndReadsItBack)
{
    auto settings = MakeSettings();
    // A skin inside the data folder is stored without that folder's path, as "Skins/Night.xml",
    // and joined to it again on reading, so the file stays valid if the data folder moves.
    settings->SetSkinFile((dataFolder + "/Skins/Night.xml").c_str());
    CMIDICCSettingList changed(2);
    // Starts from the current defaults so that only Gain differs afterwards and item0 still prints
    // as the factory record.
    settings->CopyInputCCDefaultsTo(changed);
    // Points into the local list. The edits reach the settings only through SetInputCCDefaults
    // below.
    IMIDICCSetting* gain = changed.GetAt(1);
    gain->SetChannel(3);
    gain->SetNumber(7);
    gain->SetValue(true);
    // Curve 7 is written as "Exp" and read back as 7; the factory curve 6 is written as "Linear".
    gain->SetCurve(7);
    settings->SetInputCCDefaults(changed);
    ASSERT_TRUE(settings->Save());

    // Compares the whole text, so a change in element order, indentation or number format fails
    // here even if the file could still be read back.
    EXPECT_EQ(kDeclaration +
                  "<GlobalSettings>\n"
                  "    <version>1</version>\n"
                  "    <skinFile>Skins/Night.xml</skinFile>\n"
                  "    <inputCCSettings>\n" +
                  kFactoryInputItems +
                  "        <item1>\n"
                  "            <channel>3</channel>\n"
                  "            <version>1</version>\n"
                  "            <number>7</number>\n"
                  "            <enabled>1</enabled>\n"
                  "            <curve>Exp</curve>\n"
                  "            <min>-12</min>\n"
                  "            <max>12</max>\n"
                  "        </item1>\n"
                  "    </inputCCSettings>\n"
                  "    <outputCCSettings>\n"
                  "        <itemCount>1</itemCount>\n"
                  "        <item0>\n"
                  "            <channel>1</channel>\n"
                  "            <version>1</version>\n"
                  "            <number>65</number>\n"
                  "            <enabled>0</enabled>\n"
                  "            <curve>Linear</curve>\n"
                  "            <min>-60</min>\n"
                  "            <max>0</max>\n"
                  "        </item0>\n"
                  "    </outputCCSettings>\n"
                  "</GlobalSettings>\n",
              ReadFile(PrefsPath()));

    // A new object holds only factory values before Load, so the changed ones below can come only
    // from the file.
    auto reread = MakeSettings();
    EXPECT_TRUE(reread->Load());
    CMIDICCSettingList in(2);
    reread->CopyInputCCDefaultsTo(in);
    EXPECT_EQ("ch3 cc7 on curve7 -12..12", Describe(*in.GetAt(1)));
    CTextString skin;
    reread->GetSkinFile(skin);
    EXPECT_STREQ((dataFolder + "/Skins/Night.xml").c_str(), skin.GetText());
}

TEST_F(CGlobalSettingsTest, ASkinOutsideTheDataFolderIsStoredAsItIs)
{
    auto settings = MakeSettings();
    settings->SetSkinFile("/home/someone/skins/Mine.xml");
    ASSERT_TRUE(settings->Save());
    // There is no data folder prefix to take off, so the absolute path is stored whole and comes
    // back unchanged.
    EXPECT_NE(std::string::npos,
              ReadFile(PrefsPath()).find("<skinFile>/home/someone/skins/Mine.xml</skinFile>"));
    auto reread = MakeSettings();
    reread->Load();
    CTextString skin;
    reread->GetSkinFile(skin);
    EXPECT_STREQ("/home/someone/skins/Mine.xml", skin.GetText());
}

// Load takes what it can and still returns false when something was missing or damaged; false does
// not mean that nothing was applied.
TEST_F(CGlobalSettingsTest, ReadsAnyRootFewerItemsAndDamagedRecords)
{
    // Another root name; one input item only; the output item has an unknown curve name.
    WriteFile(PrefsPath(), kDeclaration +
                               "<Prefs>\n"
                               "    <version>1</version>\n"
                               "    <inputCCSettings>\n"
                               "        <itemCount>1</itemCount>\n"
                               "        <item0><channel>16</channel><version>1</version><number>64</number>"
                               "<enabled>1</enabled><curve>Square</curve><min>1</min><max>0</max></item0>\n"
                               "    </inputCCSettings>\n"
                               "    <outputCCSettings>\n"
                               "        <item0><channel>9</channel><version>1</version><number>1</number>"
                               "<enabled>1</enabled><curve>square</curve><min>-1</min><max>0</max></item0>\n"
                               "    </outputCCSettings>\n"
                               "</Prefs>\n");
    auto settings = MakeSettings();
    // Neither the factory skin nor one in the file, so the check at the end tells a reset from a
    // value left over.
    settings->SetSkinFile("/before/load.xml");
    EXPECT_FALSE(settings->Load()) << "no skin file, a missing item and a damaged item";

    CMIDICCSettingList in(2);
    CMIDICCSettingList out(1);
    settings->CopyInputCCDefaultsTo(in);
    settings->CopyOutputCCDefaultsTo(out);
    // Channel 16 and a minimum above the maximum are taken as written; the range is not put in
    // order.
    EXPECT_EQ("ch16 cc64 on curve8 1..0", Describe(*in.GetAt(0)));
    EXPECT_EQ("ch0 cc65 off curve6 -12..12", Describe(*in.GetAt(1)))
        << "missing item keeps the factory record";
    // Curve names are case-sensitive: "Square" above reads as 8, while "square" here is unknown
    // and falls back to 6. The output section has no itemCount either, and its item0 is still
    // found.
    EXPECT_EQ("ch9 cc1 on curve6 -1..0", Describe(*out.GetAt(0)))
        << "an unknown curve name reads as linear; the item's other fields are read";

    CTextString skin;
    settings->GetSkinFile(skin);
    EXPECT_STREQ((dataFolder + "/Skins/default.xml").c_str(), skin.GetText())
        << "no skinFile: the factory skin";
}

TEST_F(CGlobalSettingsTest, OneUnreadableNumberLeavesOnlyItsFieldAndKeepsEveryOtherMapping)
{
    // item0's maximum cannot be read; its other fields and every other record are as written.
    WriteFile(PrefsPath(),
              kDeclaration + "<GlobalSettings>\n"
                             "    <version>1</version>\n"
                             "    <skinFile>Skins/Night.xml</skinFile>\n"
                             "    <inputCCSettings>\n"
                             "        <itemCount>2</itemCount>\n"
                             "        <item0><channel>4</channel><version>1</version><number>20</number>"
                             "<enabled>1</enabled><curve>Exp</curve><min>0.25</min><max>high</max></item0>\n"
                             "        <item1><channel>3</channel><version>1</version><number>7</number>"
                             "<enabled>1</enabled><curve>Square</curve><min>-6</min><max>6</max></item1>\n"
                             "    </inputCCSettings>\n"
                             "    <outputCCSettings>\n"
                             "        <itemCount>1</itemCount>\n"
                             "        <item0><channel>9</channel><version>1</version><number>1</number>"
                             "<enabled>1</enabled><curve>Log</curve><min>-40</min><max>0</max></item0>\n"
                             "    </outputCCSettings>\n"
                             "</GlobalSettings>\n");
    auto settings = MakeSettings();
    EXPECT_FALSE(settings->Load()) << "the unreadable number is reported";

    CMIDICCSettingList in(2);
    CMIDICCSettingList out(1);
    settings->CopyInputCCDefaultsTo(in);
    settings->CopyOutputCCDefaultsTo(out);
    // The 1 is Bypass's factory maximum, left in place because "high" is no number. The minimum of
    // 0.25 beside it is applied.
    EXPECT_EQ("ch4 cc20 on curve7 0.25..1", Describe(*in.GetAt(0))) << "only the maximum keeps its value";
    EXPECT_EQ("ch3 cc7 on curve8 -6..6", Describe(*in.GetAt(1)));
    // With "Exp" as 7 and "Square" as 8 above, "Log" as 5 shows that records after the damaged one
    // are still read in full.
    EXPECT_EQ("ch9 cc1 on curve5 -40..0", Describe(*out.GetAt(0)));
    CTextString skin;
    settings->GetSkinFile(skin);
    EXPECT_STREQ((dataFolder + "/Skins/Night.xml").c_str(), skin.GetText());
}

TEST_F(CGlobalSettingsTest, AnUnreadableFileResetsTheDefaults)
{
    auto settings = MakeSettings();
    CMIDICCSettingList changed(2);
    // Switched on first, so that "off" after Load proves a reset to the factory record.
    changed.GetAt(0)->SetValue(true);
    settings->SetInputCCDefaults(changed);
    // The root element is never closed. The complete version element does not save the file: it
    // counts as unreadable as a whole.
    WriteFile(PrefsPath(), "<GlobalSettings><version>1</version>");
    EXPECT_FALSE(settings->Load());
    CMIDICCSettingList in(2);
    settings->CopyInputCCDefaultsTo(in);
    EXPECT_EQ("ch0 cc65 off curve6 0..1", Describe(*in.GetAt(0)));
}

// A file that is there but cannot be read (cut short, damaged, not XML at all) is not lost when the defaults
// that replaced it are saved: it is kept beside the new file, under a name no other file has, and told once.
TEST_F(CGlobalSettingsTest, AnUnreadableFileIsKeptBesideTheNewOneAndToldOnce)
{
    // The second case needs its explicit length, because its first byte is zero and would
    // otherwise end the text at once.
    const std::string cases[] = {
        "<GlobalSettings><version>1</version><inputCCSettings><itemCount>2",
        std::string("\x00\x01\xFF\xFEGlobalSettings\x00\x8B", 12),
        "not XML at all",
    };
    // Takes the plain ".bad" name beforehand, so the files kept below must be numbered: ".bad.1",
    // ".bad.2" and ".bad.3".
    WriteFile(PrefsPath() + ".bad", "kept before");
    // Counts across the cases, since files kept in earlier rounds stay and their numbers remain
    // taken.
    int kept = 0;
    for (const std::string& bytes : cases)
    {
        std::remove(PrefsPath().c_str());
        WriteFile(PrefsPath(), bytes);
        auto settings = MakeSettings();
        EXPECT_FALSE(settings->Load());
        CTextString told;
        // Load only remembers that the file was unreadable; the file is moved aside by the Save
        // that replaces it.
        EXPECT_FALSE(settings->TakeKeptUnreadableFile(told)) << "nothing is kept before a save";
        ASSERT_TRUE(settings->Save());
        const std::string name = PrefsPath() + ".bad." + std::to_string(++kept);
        ASSERT_TRUE(settings->TakeKeptUnreadableFile(told));
        EXPECT_EQ(name, told.GetText());
        EXPECT_EQ(bytes, ReadFile(name));
        EXPECT_TRUE(MakeSettings()->Load()) << "the new file reads";
        // Told once; a later save replaces the file it wrote itself.
        ASSERT_TRUE(settings->Save());
        EXPECT_FALSE(settings->TakeKeptUnreadableFile(told));
    }
    EXPECT_EQ("kept before", ReadFile(PrefsPath() + ".bad"));
    struct stat status = {};
    // Three cases give three kept files. A fourth would mean that a repeated save had set aside a
    // file the settings wrote themselves.
    EXPECT_NE(0, stat((PrefsPath() + ".bad.4").c_str(), &status));

    // A good file written over the unreadable one since it was read (by another instance's host) is saved
    // over as usual.
    WriteFile(PrefsPath(), "damaged");
    auto settings = MakeSettings();
    EXPECT_FALSE(settings->Load());
    // The settings object still remembers a failed read, but another one now puts a good file in
    // its place. Save must go by the file that is there now, not by that memory alone.
    std::remove(PrefsPath().c_str());
    MakeSettings()->Save();
    ASSERT_TRUE(settings->Save());
    CTextString told;
    EXPECT_FALSE(settings->TakeKeptUnreadableFile(told));
    EXPECT_NE(0, stat((PrefsPath() + ".bad.4").c_str(), &status));
}

// A save that fails leaves every file as it was: an unreadable file moved aside for it goes back, to be kept
// by the next save that succeeds. A link to nothing is no file to write: it stays as it was.
TEST_F(CGlobalSettingsTest, AFailedSaveChangesNoFileAndALinkToNothingStays)
{
    WriteFile(PrefsPath(), "damaged");
    auto settings = MakeSettings();
    EXPECT_FALSE(settings->Load());
    SFileWriteResult outcome;
    {
        // The limit lasts for this block only, so the saves after it can succeed. The 7 bytes of
        // "damaged" fit within 16, the settings document does not.
        const CFileSizeLimit full(16);
        EXPECT_FALSE(settings->Save(&outcome));
    }
    EXPECT_EQ(EFileWrite::Failed, outcome.outcome);
    // EFBIG is the system's error for a write beyond the file size limit, so the cause reaches the
    // caller and not just the failure.
    EXPECT_EQ(EFBIG, outcome.error);
    EXPECT_EQ("damaged", ReadFile(PrefsPath()));
    struct stat status = {};
    // No ".bad" may remain after the failure: the old content is back under its own name.
    EXPECT_NE(0, stat((PrefsPath() + ".bad").c_str(), &status));
    CTextString told;
    EXPECT_FALSE(settings->TakeKeptUnreadableFile(told));
    // The failed save has not used up the memory of the unreadable file, so this one keeps it.
    // With ".bad" free, the name gets no number.
    ASSERT_TRUE(settings->Save());
    EXPECT_TRUE(settings->TakeKeptUnreadableFile(told));
    EXPECT_EQ("damaged", ReadFile(PrefsPath() + ".bad"));

    // Through a link, the file it names is kept beside itself, and the link names the new file.
    std::remove(PrefsPath().c_str());
    // Both names have to be free: symlink fails on an existing path, and a leftover ".bad" could
    // be mistaken for a newly kept file.
    std::remove((PrefsPath() + ".bad").c_str());
    const std::string named = userFolder + "/named.pref";
    WriteFile(named, "damaged too");
    ASSERT_EQ(0, symlink(named.c_str(), PrefsPath().c_str()));
    auto throughLink = MakeSettings();
    EXPECT_FALSE(throughLink->Load());
    ASSERT_TRUE(throughLink->Save(&outcome));
    ASSERT_TRUE(throughLink->TakeKeptUnreadableFile(told));
    // The kept name comes from the link's target, "named.pref.bad", not from the link's own name.
    EXPECT_EQ(named + ".bad", told.GetText());
    EXPECT_EQ("damaged too", ReadFile(named + ".bad"));
    struct stat link = {};
    // lstat looks at the link itself; stat would follow it and report a regular file even when the
    // link is intact.
    ASSERT_EQ(0, lstat(PrefsPath().c_str(), &link));
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_TRUE(MakeSettings()->Load());

    std::remove(PrefsPath().c_str());
    // The folder "elsewhere" is never created, so the link points to nothing.
    const std::string target = userFolder + "/elsewhere/global.pref";
    ASSERT_EQ(0, symlink(target.c_str(), PrefsPath().c_str()));
    auto linked = MakeSettings();
    EXPECT_FALSE(linked->Load());
    EXPECT_FALSE(linked->Save(&outcome));
    // A separate outcome from Failed, so a caller can tell a path that is no file to write from a
    // write that went wrong.
    EXPECT_EQ(EFileWrite::NotARegularFile, outcome.outcome);
    // readlink adds no zero byte at the end. The zeroed buffer and the one byte held back provide
    // it for the comparison below.
    char read[512] = {};
    ASSERT_GT(readlink(PrefsPath().c_str(), read, sizeof(read) - 1), 0);
    EXPECT_EQ(target, read);
    // Save must not create the missing folder to make the link work.
    EXPECT_NE(0, stat((userFolder + "/elsewhere").c_str(), &status));
    // Uses lstat because a dangling link moved to this name would look absent to stat.
    EXPECT_NE(0, lstat((PrefsPath() + ".bad").c_str(), &status));
}

/** Copies the defaults on the notifying thread, as an effect following the defaults does. */
class CFollowingListener : public IListener
{
public:
    // Keeps references only, so the settings and the list must outlive the listener.
    CFollowingListener(IGlobalSettings& settings, CMIDICCSettingList& list)
        : m_settings(settings), m_list(list)
    {
    }
    void OnNotify() override
    {
        // Calls back into the settings during the notification, so a setter must have stored the
        // new records before it notifies and must allow a read at that point.
        m_settings.CopyInputCCDefaultsTo(m_list);
        ++calls;
    }
    int calls = 0;

private:
    IGlobalSettings& m_settings;
    CMIDICCSettingList& m_list;
};

TEST_F(CGlobalSettingsTest, NotificationsReachFollowersButNotForTheSkinFile)
{
    auto settings = MakeSettings();
    CMIDICCSettingList instanceMappings(2);
    CFollowingListener follower(*settings, instanceMappings);
    CCountingListener outputListener;
    CCountingListener skinListener;
    settings->GetInputCCDefaultsNotifier()->AddListener(&follower);
    settings->GetOutputCCDefaultsNotifier()->AddListener(&outputListener);
    settings->GetSkinFileNotifier()->AddListener(&skinListener);

    settings->SetSkinFile("/x.xml");
    // A new default skin is stored without telling the listeners of its own notifier.
    EXPECT_EQ(0, skinListener.Count());

    CMIDICCSettingList changed(2);
    changed.GetAt(1)->SetNumber(12);
    settings->SetInputCCDefaults(changed);
    // One call for the whole list, not one for each record, and the output listener below hears
    // nothing of it.
    EXPECT_EQ(1, follower.calls);
    EXPECT_EQ(0, outputListener.Count());
    // Nothing else copies into this list, so the 12 shows that the follower already saw the new
    // records inside the setter.
    EXPECT_EQ(12, instanceMappings.GetAt(1)->GetNumber());

    CMIDICCSettingList outs(1);
    settings->SetOutputCCDefaults(outs);
    EXPECT_EQ(1, outputListener.Count());
    settings->GetInputCCDefaultsNotifier()->RemoveListener(&follower);
}

TEST_F(CGlobalSettingsTest, InitializeOnceReadsTheFileForTheFirstCallerOnly)
{
    // Only item1 is given, and its values differ from the factory's "ch0 cc65 off curve6 -12..12",
    // so a copy shows whether it was taken after the file was read.
    WriteFile(PrefsPath(), kDeclaration +
                               "<GlobalSettings><inputCCSettings><item1><channel>2</channel>"
                               "<version>1</version><number>5</number><enabled>1</enabled><curve>Log</curve>"
                               "<min>0</min><max>6</max></item1></inputCCSettings></GlobalSettings>");
    // Built directly instead of with MakeSettings, because InitializeOnce sets up the defaults
    // itself and must find them not yet initialized.
    CGlobalSettings settings(&paths);
    constexpr int kThreads = 8;
    // The threads only count here; the checks run on the main thread once all are joined.
    std::atomic<int> firsts{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> instances;
    for (int i = 0; i < kThreads; ++i)
    {
        instances.emplace_back(
            [&]
            {
                // Exactly one caller gets true. The others must not return before its read is
                // complete, or the copy just below would hold factory or half-read records.
                if (settings.InitializeOnce(inputs, outputs))
                {
                    firsts.fetch_add(1);
                }
                CMIDICCSettingList mine(2);
                settings.CopyInputCCDefaultsTo(mine);
                if (Describe(*mine.GetAt(1)) != "ch2 cc5 on curve5 0..6")
                {
                    wrong.fetch_add(1);
                }
            });
    }
    for (std::thread& instance : instances)
    {
        // The threads use locals of this test by reference, so they must end before it does.
        instance.join();
    }
    EXPECT_EQ(1, firsts.load());
    EXPECT_EQ(0, wrong.load()) << "every instance copies the defaults read by the first";
    EXPECT_TRUE(settings.IsInitialized());

    // A later instance does not read the file again.
    WriteFile(PrefsPath(), "");
    EXPECT_FALSE(settings.InitializeOnce(inputs, outputs));
    CMIDICCSettingList later(2);
    settings.CopyInputCCDefaultsTo(later);
    // 5 is the number from the first read; the factory record has 65.
    EXPECT_EQ(5, later.GetAt(1)->GetNumber());
}

TEST(CGlobalSettingsWithoutUserFolder, NeitherReadsNorWrites)
{
    CProductPaths paths("/nonexistent/Eq data", "");
    CGlobalSettings settings(&paths);
    EXPECT_STREQ("", paths.GetGlobalPrefsPath());
    // With no path for the preferences file, both calls report failure instead of falling back to
    // some other place.
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Load());
    CTextString skin;
    // Works without InitDefaults and with a data folder that is not there, as the result is just
    // the folder's path joined to the default skin's name.
    settings.GetDefaultSkinFile(skin);
    EXPECT_STREQ("/nonexistent/Eq data/Skins/default.xml", skin.GetText());
}
} // namespace
