// GetOpenFileNameA and GetSaveFileNameA: the request the backend records,
// the scripted answer completed and checked, and the caller's buffers kept.

#include "WindowTest.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

// Gives a test its own temporary folder holding one file, kept.preset, for the cases where a name
// already exists. The folder goes away again with everything the test left in it.
class FileDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/platform_file_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        existing = folder + "/kept.preset";
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the test body runs.
        std::ofstream(existing) << "x";
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }

    /** A request over `file` (its size is nMaxFile) with the given flags. */
    OPENFILENAMEA Request(char* file, DWORD size, DWORD flags)
    {
        OPENFILENAMEA request{};
        request.lStructSize = sizeof request;
        request.lpstrFile = file;
        request.nMaxFile = size;
        request.Flags = flags;
        // The record keeps bare pointers to the folder's text and to the caller's buffer, so both
        // must outlive it and `folder` must not change in between.
        request.lpstrInitialDir = folder.c_str();
        return request;
    }

    std::string folder;
    std::string existing;
};

TEST_F(FileDialogTest, TheRequestIsRecordedAsTheCallerGaveIt)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    // Name and pattern alternate, each ended by a null, and an extra null closes the list.
    static const char filters[] = "Skin Files (*.xml)\0*.xml\0All\0*.a;*.b\0\0";
    char file[64] = "/skins/start.xml";
    OPENFILENAMEA request = Request(file, sizeof file, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    request.hwndOwner = owner;
    request.lpstrFilter = filters;
    request.nFilterIndex = 2;
    request.lpstrDefExt = "xml";
    // The call below does not return until the dialog ends, so its outcome has to be scripted
    // beforehand.
    headless::ScriptFileDialogCancel();
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
    EXPECT_STREQ(file, "/skins/start.xml") << "a cancel leaves the buffer";

    std::vector<wm::FileDialogRequest> asked = headless::AskedFileDialogs();
    ASSERT_EQ(asked.size(), 1u);
    const wm::FileDialogRequest& open = asked[0];
    EXPECT_EQ(open.kind, wm::FileDialogKind::Open);
    EXPECT_EQ(open.owner, owner);
    // No title was given, so the default one for opening is recorded.
    EXPECT_EQ(open.title, "Open");
    ASSERT_EQ(open.filters.size(), 2u);
    EXPECT_EQ(open.filters[0].name, "Skin Files (*.xml)");
    EXPECT_EQ(open.filters[0].pattern, "*.xml");
    EXPECT_EQ(open.filters[1].pattern, "*.a;*.b");
    // The array's size also counts the literal's implicit terminator; taking 1 off leaves the two
    // nulls written at its end.
    EXPECT_EQ(open.filterBytes, std::string(filters, sizeof filters - 1));
    EXPECT_EQ(open.filterIndex, 2u);
    EXPECT_EQ(open.initialFile, "/skins/start.xml");
    EXPECT_EQ(open.initialFolder, folder);
    EXPECT_EQ(open.defaultExtension, "xml");
    EXPECT_EQ(open.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(open.maxFile, 64u);

    file[0] = '\0';
    request.lpstrFilter = nullptr;
    request.lpstrTitle = "Save Preset As";
    headless::ScriptFileDialogCancel();
    EXPECT_FALSE(GetSaveFileNameA(&request));
    const wm::FileDialogRequest save = headless::AskedFileDialogs().back();
    EXPECT_EQ(save.kind, wm::FileDialogKind::Save);
    EXPECT_EQ(save.title, "Save Preset As");
    EXPECT_TRUE(save.filters.empty());
    EXPECT_TRUE(save.filterBytes.empty());
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(FileDialogTest, TheAnswerBecomesAFullPathInTheCallersBuffer)
{
    // A bare name is joined to the initial folder, and the default extension is added where the
    // name has none: "typed" becomes typed.preset, while "typed.txt" keeps its own. A null default
    // extension adds nothing.
    struct Case
    {
        std::string answer;
        const char* defaultExtension;
        std::string expected;
    };
    const Case cases[] = {
        {"/elsewhere/a.xml", nullptr, "/elsewhere/a.xml"},
        {"typed", "preset", folder + "/typed.preset"},
        {"typed.txt", "preset", folder + "/typed.txt"},
        {"/x/noext", nullptr, "/x/noext"},
    };
    for (const Case& c : cases)
    {
        char file[256] = {};
        // Room for four characters and the terminator, so "a.xml" arrives as "a.xm".
        char title[5] = {};
        OPENFILENAMEA request = Request(file, sizeof file, 0);
        request.lpstrDefExt = c.defaultExtension;
        request.lpstrFileTitle = title;
        request.nMaxFileTitle = sizeof title;
        headless::ScriptFileDialogAnswer(c.answer);
        ASSERT_TRUE(GetSaveFileNameA(&request)) << c.answer;
        EXPECT_EQ(std::string(file), c.expected);
        // For "/elsewhere/a.xml" the last slash is at 10, so the name starts at 11; the dot is at
        // 12 and the extension starts at 13.
        size_t name = c.expected.rfind('/') + 1;
        EXPECT_EQ(request.nFileOffset, name);
        size_t dot = c.expected.rfind('.');
        // A dot counts only behind the first character of the name, so one in a folder's name is
        // passed over. Without an extension the offset is the length, 8 for "/x/noext".
        EXPECT_EQ(request.nFileExtension,
                  dot != std::string::npos && dot > name ? dot + 1 : c.expected.size());
        EXPECT_EQ(std::string(title), c.expected.substr(name, sizeof title - 1)) << "the title is cut to fit";
    }
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(FileDialogTest, AMissingFileOrAnExistingOneToReplaceAsksAndShowsTheDialogAgain)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    char file[256] = {};
    OPENFILENAMEA request = Request(file, sizeof file, OFN_FILEMUSTEXIST);
    request.hwndOwner = owner;
    // The steps are used up in this order within one call: the missing name, OK on the warning,
    // then the name that exists.
    headless::ScriptFileDialogAnswer(folder + "/missing.preset");
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptFileDialogAnswer(existing);
    ASSERT_TRUE(GetOpenFileNameA(&request));
    EXPECT_EQ(std::string(file), existing);
    ASSERT_EQ(headless::AskedMessageBoxes().size(), 1u);
    wm::MessageBoxRequest missing = headless::AskedMessageBoxes()[0];
    EXPECT_EQ(missing.owner, owner);
    EXPECT_EQ(missing.text, "missing.preset\nFile not found.\nCheck the file name and try again.");
    EXPECT_EQ(missing.type, MB_OK | MB_ICONWARNING);
    // One call, two recorded dialogs: the second was shown after the warning.
    EXPECT_EQ(headless::AskedFileDialogs().size(), 2u);

    // Save As over an existing file: No shows the dialog again, Yes takes it; nothing asks without the flag.
    request = Request(file, sizeof file, OFN_OVERWRITEPROMPT);
    request.hwndOwner = owner;
    // No on the prompt brings the dialog back, and the cancel then ends the call with FALSE.
    headless::ScriptFileDialogAnswer(existing);
    headless::ScriptMessageBoxButton(IDNO);
    headless::ScriptFileDialogCancel();
    EXPECT_FALSE(GetSaveFileNameA(&request));
    ASSERT_EQ(headless::AskedMessageBoxes().size(), 2u);
    wm::MessageBoxRequest replace = headless::AskedMessageBoxes()[1];
    EXPECT_EQ(replace.text, "kept.preset already exists.\nDo you want to replace it?");
    EXPECT_EQ(replace.caption, "Confirm Save As");
    EXPECT_EQ(replace.type, MB_YESNO | MB_ICONWARNING);

    headless::ScriptFileDialogAnswer(existing);
    headless::ScriptMessageBoxButton(IDYES);
    ASSERT_TRUE(GetSaveFileNameA(&request));
    EXPECT_EQ(std::string(file), existing);

    request.Flags = 0;
    headless::ScriptFileDialogAnswer(folder + "/new.preset");
    ASSERT_TRUE(GetSaveFileNameA(&request));
    headless::ScriptFileDialogAnswer(existing);
    ASSERT_TRUE(GetOpenFileNameA(&request)) << "the Open dialog never asks to replace";
    // The recorded boxes add up over the test: one for the missing file and two for replacing.
    // Neither call with Flags 0 added another.
    EXPECT_EQ(headless::AskedMessageBoxes().size(), 3u);
    // A prompt that failed to appear would leave its scripted button unused and show here.
    EXPECT_EQ(headless::PendingScriptSteps(), 0);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(FileDialogTest, TheCallersBuffersAreNeverOverrun)
{
    // The path with its terminator needs 21 bytes; the buffer holds 12, then 4 guard bytes.
    char file[16];
    std::memset(file, '#', sizeof file);
    file[0] = '\0';
    // Announces 12 of the 16 bytes, so the last four must still hold '#' afterwards.
    OPENFILENAMEA request = Request(file, 12, 0);
    headless::ScriptFileDialogAnswer("/twenty/characters.x");
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    // When the buffer is too small, its first two bytes receive the needed size as a WORD; copying
    // them out avoids a misaligned read.
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(needed, 21);
    EXPECT_EQ(std::string(file + 12, 4), "####");

    // An initial file without a terminator inside nMaxFile, and a record of another size.
    std::memset(file, 'a', sizeof file);
    request = Request(file, 12, 0);
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
    request.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // Just the first call got as far as a dialog; the unterminated name and the wrong record size
    // were refused before one was shown.
    EXPECT_EQ(headless::AskedFileDialogs().size(), 1u);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(FileDialogTest, AnOwnerDestroyedUnderTheDialogEndsItUntouched)
{
    HWND root = CreateTopLevel(0, 0, 200, 200);
    // The owner is a child window, and the dialog disables its top-level window instead, which is
    // why `root` is the one examined.
    HWND owner = Create(WS_CHILD | WS_VISIBLE, root, 0, 0, 50, 50);
    char file[64] = "/start/file.xml";
    OPENFILENAMEA request = Request(file, sizeof file, 0);
    request.hwndOwner = owner;
    bool rootDisabled = false;
    // No answer is scripted, so the dialog is still waiting when this runs. The state of `root` is
    // read before the owner goes, because the end of the dialog enables it again.
    headless::ScriptIdleAction(
        [&]
        {
            rootDisabled = !IsWindowEnabled(root);
            DestroyWindow(owner);
        });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_STREQ(file, "/start/file.xml");
    EXPECT_TRUE(rootDisabled);
    EXPECT_TRUE(IsWindowEnabled(root));

    // The same while the confirmation message box is up.
    request = Request(file, sizeof file, OFN_OVERWRITEPROMPT);
    request.hwndOwner = root;
    // The scripted answer names an existing file, so it leads into the overwrite prompt, and the
    // idle action destroys the owner while that box waits. The call must fail without having
    // copied the answer to the buffer.
    headless::ScriptFileDialogAnswer(existing);
    headless::ScriptIdleAction([&] { DestroyWindow(root); });
    EXPECT_FALSE(GetSaveFileNameA(&request));
    EXPECT_STREQ(file, "/start/file.xml");
    EXPECT_TRUE(m_failures.empty());
}

} // namespace
