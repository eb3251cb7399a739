// Preset files through the headless dialogs: a save and a load restore a
// state byte for byte, unreadable files change nothing, cancelling does
// nothing, and a save replaces a file only when the user agreed.

#include "gui/editor/PresetFiles.h"

#include "EditorActionsTestSupport.h"
#include "core/CXMLArchive.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "platform/CommDlg.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
using namespace editor_actions_test;

/**
 * An effect state of a few keys. Like a real one it takes what it can read,
 * and it refuses a document without "gain", after it has taken the name.
 */
class CPresetState : public ISerializable
{
public:
    // The archive call stands left of && so that each later field is still written after one has
    // failed; the other way round, the first false would skip the rest.
    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteString("progName", name.c_str());
        // The name is already in the archive here, so this failure leaves a document begun but not
        // finished.
        if (failWrite)
        {
            return false;
        }
        result = archive.WriteFloat("gain", gain) && result;
        result = archive.WriteBool("bypass", bypass) && result;
        return archive.WriteInt("mode", mode) && result;
    }
    bool Read(IInputArchive& archive) override
    {
        // Starts as null so that the delete[] below is harmless when no string was handed out; a
        // string that was handed out belongs to this method.
        char* text = nullptr;
        if (archive.ReadString("progName", text))
        {
            name = text;
        }
        delete[] text;
        // By now the name has been replaced, so refusing here leaves the state half changed.
        // Whoever loads a preset has to put the old state back, which the "refused" case below
        // checks.
        if (!archive.ReadFloat("gain", gain))
        {
            return false;
        }
        // These two results are ignored: a document without "bypass" or "mode" is still accepted.
        archive.ReadBool("bypass", bypass);
        archive.ReadInt("mode", mode);
        return true;
    }

    std::string name = "Default";
    float gain = 0.0f;
    bool bypass = false;
    int32_t mode = 0;
    bool failWrite = false;
};

/** The state as a preset document in the stream form. */
std::string PresetDocument(const ISerializable& state)
{
    // The tests compare states through this text, so two states count as equal when they write the
    // same document. The result of Write is ignored, and a null text becomes an empty string.
    CXMLArchive document("Preset");
    state.Write(document);
    char* text = nullptr;
    document.SaveText(text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// Reads in binary mode so that no line ending is translated. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Wires the context to a state and an undo counter that live as long as the test. A test may point
// context.state at another state, or at null, halfway through.
class PresetFilesTest : public CHostTest
{
protected:
    void SetUp() override
    {
        // The base runs first; if it fails fatally, the lines below still run, but the test body
        // does not.
        CHostTest::SetUp();
        context.state = &state;
        context.undo = &undo;
    }
    // The index counts every message box asked since the display was reset, questions about
    // overwriting included, so a caller must count those too. The ASSERT leaves only this helper,
    // not the test that called it.
    void ExpectMessageBox(size_t index, const char* caption, const char* text)
    {
        const std::vector<wm::MessageBoxRequest> boxes = headless::AskedMessageBoxes();
        ASSERT_GT(boxes.size(), index);
        EXPECT_EQ(host, boxes[index].owner);
        EXPECT_EQ(caption, boxes[index].caption);
        EXPECT_EQ(text, boxes[index].text);
        EXPECT_EQ(MB_OK | MB_ICONERROR, boxes[index].type);
    }

    CPresetState state;
    CCountingUndoHistory undo;
    CContext context;
};

TEST_F(PresetFilesTest, SaveThenLoadOnAFreshStateRestoresItByteForByte)
{
    // The name carries characters that XML must escape, and the other values differ from the
    // defaults, so a field lost on the way shows up. -3.25 has an exact binary form.
    state.name = "Bright & <Airy>";
    state.gain = -3.25f;
    state.bypass = true;
    state.mode = 2;
    const std::string saved = PresetDocument(state);
    // Typed without an extension; the dialog's default extension turns "Bright" into
    // "Bright.preset", the name checked below.
    const std::string typed = (folder / "Bright").string();
    headless::ScriptFileDialogAnswer(typed);
    EXPECT_EQ(EPresetFileResult::Done, SavePreset(*owner, context));
    EXPECT_EQ(saved, PresetDocument(state)) << "a save changes nothing";
    EXPECT_EQ(0, undo.snapshots);
    const std::string file = typed + ".preset";
    EXPECT_NE(std::string::npos, FileText(file).find("<Preset>"));

    // Starts from the defaults, so it can match the saved document only by what it reads from the
    // file.
    CPresetState fresh;
    context.state = &fresh;
    headless::ScriptFileDialogAnswer(file);
    EXPECT_EQ(EPresetFileResult::Done, LoadPreset(*owner, context));
    EXPECT_EQ(saved, PresetDocument(fresh));
    EXPECT_EQ(1, undo.snapshots);

    const std::vector<wm::FileDialogRequest> dialogs = headless::AskedFileDialogs();
    // Requests are listed in the order they were asked: the save first, then the load.
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ(wm::FileDialogKind::Save, dialogs[0].kind);
    EXPECT_EQ("Save Preset As", dialogs[0].title);
    EXPECT_EQ("preset", dialogs[0].defaultExtension);
    // Masked, so the dialog may carry other flags as well.
    EXPECT_EQ(OFN_OVERWRITEPROMPT, dialogs[0].flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(wm::FileDialogKind::Open, dialogs[1].kind);
    EXPECT_EQ("Load Preset", dialogs[1].title);
    for (const wm::FileDialogRequest& dialog : dialogs)
    {
        EXPECT_EQ(host, dialog.owner);
        ASSERT_EQ(1u, dialog.filters.size());
        EXPECT_EQ("Presets Files (*.preset)", dialog.filters[0].name);
        EXPECT_EQ("*.preset", dialog.filters[0].pattern);
    }
    EXPECT_TRUE(headless::AskedMessageBoxes().empty());
}

TEST_F(PresetFilesTest, AFileThatCannotBeReadShowsTheErrorAndChangesNothing)
{
    const char* const header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const struct
    {
        // "truncated" holds the name and the gain the state needs and lacks only its closing tag,
        // and "another document" is complete but has a different root. Both must fail although
        // their fields could be read.
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "\x01\x02 this is no preset \xff"},
        {"empty", ""},
        {"truncated", std::string(header) + "<Preset>\n    <progName>Half</progName>\n    <gain>-6</gain>\n"},
        {"another document",
         std::string(header) + "<SKIN>\n    <progName>Skin</progName>\n    <gain>1</gain>\n</SKIN>\n"},
        // Well formed, but the state refuses it after it took the name.
        {"refused", std::string(header) + "<Preset>\n    <progName>Half</progName>\n</Preset>\n"},
    };
    // These values differ from the defaults and from those in the files, such as the gains -6 and
    // 1, so anything taken from a bad file would change the document compared below.
    state.name = "Mine";
    state.gain = 4.5f;
    state.mode = 3;
    const std::string before = PresetDocument(state);
    size_t index = 0;
    for (const auto& c : cases)
    {
        const std::string path = (folder / (std::string(c.name) + ".preset")).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the load opens it.
        std::ofstream(path, std::ios::binary) << c.content;
        // Answers are queued before the call because the load asks for them while it runs: first
        // the file, then OK on the error box.
        headless::ScriptFileDialogAnswer(path);
        headless::ScriptMessageBoxButton(IDOK);
        EXPECT_EQ(EPresetFileResult::Failed, LoadPreset(*owner, context)) << c.name;
        EXPECT_EQ(before, PresetDocument(state)) << c.name;
        ExpectMessageBox(index, "Load Preset Error", "Could not load preset file. Invalid preset file.");
        ++index;
        // The index was just raised, so it equals the number of loads tried: 1 after the first
        // case, 5 after the last.
        EXPECT_EQ(static_cast<int>(index), undo.snapshots) << "a failed load records a snapshot too";
    }
}

TEST_F(PresetFilesTest, CancellingOrLackingAPresetSourceDoesNothing)
{
    state.name = "Mine";
    const std::string before = PresetDocument(state);
    // One cancel is queued for each operation; one left unused would fail the check in TearDown.
    headless::ScriptFileDialogCancel();
    EXPECT_EQ(EPresetFileResult::Cancelled, LoadPreset(*owner, context));
    headless::ScriptFileDialogCancel();
    EXPECT_EQ(EPresetFileResult::Cancelled, SavePreset(*owner, context));
    EXPECT_EQ(before, PresetDocument(state));
    EXPECT_EQ(0, undo.snapshots);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    context.state = nullptr;
    EXPECT_EQ(EPresetFileResult::NoPresetSource, LoadPreset(*owner, context));
    EXPECT_EQ(EPresetFileResult::NoPresetSource, SavePreset(*owner, context));
    // The two dialogs are those cancelled above; the calls without a state added none.
    EXPECT_EQ(2u, headless::AskedFileDialogs().size()) << "no dialog without a preset source";
    EXPECT_TRUE(headless::AskedMessageBoxes().empty());
    EXPECT_EQ(0, undo.snapshots);
}

TEST_F(PresetFilesTest, ASaveReplacesAnExistingFileOnlyWhenTheUserAgrees)
{
    const std::string path = (folder / "Old.preset").string();
    std::ofstream(path) << "keep me";
    // Three steps for one save: the file is chosen, replacing it is declined, and the dialog,
    // which stays open after a No, is then cancelled.
    headless::ScriptFileDialogAnswer(path);
    headless::ScriptMessageBoxButton(IDNO);
    headless::ScriptFileDialogCancel();
    EXPECT_EQ(EPresetFileResult::Cancelled, SavePreset(*owner, context));
    EXPECT_EQ("keep me", FileText(path));
    const std::vector<wm::MessageBoxRequest> asked = headless::AskedMessageBoxes();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Confirm Save As", asked[0].caption);

    headless::ScriptFileDialogAnswer(path);
    headless::ScriptMessageBoxButton(IDYES);
    EXPECT_EQ(EPresetFileResult::Done, SavePreset(*owner, context));
    CPresetState loaded;
    // Reads the file directly, without a dialog. "keep me" is no preset, so a successful read
    // shows that the old content was replaced.
    ASSERT_TRUE(ReadPresetFile(path.c_str(), loaded));
    EXPECT_EQ(PresetDocument(state), PresetDocument(loaded));
}

TEST_F(PresetFilesTest, AFailedSaveShowsTheErrorAndWritesNothing)
{
    const std::string fifo = (folder / "fifo.preset").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string device = (folder / "device.preset").string();
    // The link leads to a character device, and exists() follows links, so this path counts as
    // existing.
    std::filesystem::create_symlink("/dev/null", device);
    const struct
    {
        const char* name;
        std::string path;
        bool failWrite;
        /** What follows "Could not save preset file." */
        std::string why;
    } cases[] = {
        // The system's reason follows: a folder that is not there, a file where a folder should be.
        {"missing folder", (folder / "missing" / "A.preset").string(), false,
         "\n'" + (folder / "missing" / "A.preset").string() +
             "' could not be written: No such file or directory."},
        {"path under a file", fifo + "/A.preset", false,
         "\n'" + fifo + "/A.preset' could not be written: Not a directory."},
        {"state that cannot write itself", (folder / "B.preset").string(), true, ""},
        // Nothing else than a regular file is ever opened for writing: a FIFO would block the save.
        {"FIFO", fifo, false, "\n'" + fifo + "' is not a regular file."},
        {"device", device, false, "\n'" + device + "' is not a regular file."},
    };
    // Position of the next message box. The first three cases ask one box each (0, 1, 2); the FIFO
    // asks the overwrite question at 3 and shows its error at 4, the device at 5 and 6.
    size_t index = 0;
    for (const auto& c : cases)
    {
        // Taken before the save, to know whether the dialog will ask and to compare with
        // afterwards. A path below a FIFO counts as not found here and does not throw.
        const bool existed = std::filesystem::exists(c.path);
        // Set on every pass, so the one case that fails to write does not affect those after it.
        state.failWrite = c.failWrite;
        headless::ScriptFileDialogAnswer(c.path);
        if (existed)
        {
            // The dialog asks before it lets anything that exists be replaced.
            headless::ScriptMessageBoxButton(IDYES);
            ++index;
        }
        headless::ScriptMessageBoxButton(IDOK);
        EXPECT_EQ(EPresetFileResult::Failed, SavePreset(*owner, context)) << c.name;
        ExpectMessageBox(index++, "Save Preset Error", ("Could not save preset file." + c.why).c_str());
        // A failed save must neither leave a new file such as B.preset behind nor remove what was
        // there.
        EXPECT_EQ(existed, std::filesystem::exists(c.path)) << c.name;
    }
    // Existing is not enough: a regular file put in the FIFO's place would pass the check in the
    // loop.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(0, undo.snapshots);
}
} // namespace
