/*
 * Runs the toolkit's Open and Save dialogs without a user. A test first queues the answers, since
 * Show returns only once the dialog has closed; it then calls Show and compares the chosen path,
 * the record handed to the system and the request the platform layer noted. Every test gets its
 * own temporary folder holding one existing file, and an owner window. Paths returned by Show
 * belong to the caller, who frees them with delete[].
 */
#include "gui/window/CGUIOpenFileDialog.h"
#include "gui/window/CGUISaveFileDialog.h"

#include "ToolkitTestSupport.h"
#include "platform/WinUserModal.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

/** The Open dialog with the record it hands to the system kept for a look. */
class CRecordingOpenDialog : public CGUIOpenFileDialog
{
protected:
    // The struct copy keeps the pointers but not the text behind them, which may be gone once Show
    // returns; so the filter list is copied while the call is in progress.
    BOOL RunDialog(OPENFILENAMEA* request) override
    {
        record = *request;
        // A dialog without filters passes null. The fixed length below fits the one list recorded
        // in these tests and has to change with it.
        if (request->lpstrFilter != nullptr)
        {
            // Sized from the list this dialog was given: ASan reports a shorter allocation.
            filterBytes.assign(request->lpstrFilter, 27);
        }
        return CGUIOpenFileDialog::RunDialog(request);
    }

public:
    OPENFILENAMEA record{};
    std::string filterBytes;
};

class CGUIFileDialogTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // An array and not a pointer to the literal, because mkdtemp writes the folder's name over
        // the X's.
        char pattern[] = "/tmp/gui_file_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        existing = folder + "/kept.preset";
        std::ofstream(existing) << "x";
        CreateChild(owner, 0, 0, 100, 100);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        ToolkitTest::TearDown();
    }

    std::string folder;
    std::string existing;
    CTestWindow owner;
};

TEST_F(CGUIFileDialogTest, TheSkinDialogPassesItsOneFilterAndReturnsACopyOfTheChosenPath)
{
    CRecordingOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    // Mixed separators: the doubled slash is reduced to one and the backslash turned into a slash,
    // as the request below shows.
    dialog.SetInitialFile("/skins//dark\\skin.xml");
    headless::ScriptFileDialogAnswer(existing);
    char* result = nullptr;
    ASSERT_TRUE(dialog.Show(&owner, &result));
    // The path is a copy owned by the caller, freed here with delete[]; that leaves result free
    // for the second Show.
    std::unique_ptr<char[]> path(result);
    EXPECT_STREQ(path.get(), existing.c_str());

    // 18 characters of name, a null, 5 of pattern and 3 nulls make 27. The length is given because
    // a string built from the literal alone would end at the first null.
    EXPECT_EQ(dialog.filterBytes, std::string("Skin Files (*.xml)\0*.xml\0\0\0", 27));
    EXPECT_EQ(dialog.record.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(dialog.record.hwndOwner, owner.GetHandle());
    // Room for 519 characters and the closing null. An initial file of 601 characters, as in the
    // next test, is therefore cut to the slash and 518 more.
    EXPECT_EQ(dialog.record.nMaxFile, 520u);
    // The system counts filters from 1, the dialog's filterIndex from 0, so an index of 2 is
    // passed as 3.
    EXPECT_EQ(dialog.record.nFilterIndex, 1u);
    EXPECT_EQ(dialog.record.Flags, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    EXPECT_EQ(dialog.record.lpstrTitle, nullptr);
    EXPECT_EQ(dialog.record.lpstrInitialDir, nullptr);
    EXPECT_EQ(dialog.record.lpstrDefExt, nullptr);

    const wm::FileDialogRequest request = headless::AskedFileDialogs().back();
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "Skin Files (*.xml)");
    EXPECT_EQ(request.filters[0].pattern, "*.xml");
    EXPECT_EQ(request.title, "Open");
    EXPECT_EQ(request.initialFile, "/skins/dark/skin.xml");

    // Cancelled: no path, whatever the result held before.
    char before[] = "stale";
    result = before;
    headless::ScriptFileDialogCancel();
    EXPECT_FALSE(dialog.Show(&owner, &result));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(failures.empty());
}

TEST_F(CGUIFileDialogTest, TheFieldsBecomeTheRequest)
{
    struct Case
    {
        const char* what;
        std::function<void(CGUIFileDialog&)> set;
        std::function<void(const OPENFILENAMEA&, const wm::FileDialogRequest&)> check;
    };
    const Case cases[] = {
        {"a title only with its option", [](CGUIFileDialog& d) { d.title.Assign("Choose"); },
         [](const OPENFILENAMEA& r, const wm::FileDialogRequest& q)
         {
             EXPECT_EQ(r.lpstrTitle, nullptr);
             EXPECT_EQ(q.title, "Open");
         }},
        {"the title shown",
         [](CGUIFileDialog& d)
         {
             d.title.Assign("Choose");
             d.useTitle = true;
         },
         [](const OPENFILENAMEA&, const wm::FileDialogRequest& q) { EXPECT_EQ(q.title, "Choose"); }},
        {"options",
         [](CGUIFileDialog& d)
         {
             d.addToRecentDocuments = false;
             d.showReadOnlyBox = true;
             d.fileMustExist = false;
             d.filterIndex = 2;
         },
         [](const OPENFILENAMEA& r, const wm::FileDialogRequest& q)
         {
             // Showing the read-only box drops OFN_HIDEREADONLY and not requiring the file drops
             // OFN_FILEMUSTEXIST, which leaves the one flag.
             EXPECT_EQ(r.Flags, OFN_DONTADDTORECENT);
             EXPECT_EQ(q.filterIndex, 3u);
         }},
        {"folder and extension",
         [](CGUIFileDialog& d)
         {
             d.initialFolder.Assign("/presets");
             d.defaultExtension.Assign("preset");
         },
         [](const OPENFILENAMEA&, const wm::FileDialogRequest& q)
         {
             EXPECT_EQ(q.initialFolder, "/presets");
             EXPECT_EQ(q.defaultExtension, "preset");
         }},
        {"no filters, no initial file",
         [](CGUIFileDialog& d)
         {
             d.SetInitialFile("/a.xml");
             d.SetInitialFile(nullptr);
         },
         [](const OPENFILENAMEA& r, const wm::FileDialogRequest& q)
         {
             EXPECT_EQ(r.lpstrFilter, nullptr);
             EXPECT_TRUE(q.filters.empty());
             EXPECT_EQ(q.initialFile, "");
         }},
        {"a long initial file cut to the buffer",
         [](CGUIFileDialog& d) { d.SetInitialFile(("/" + std::string(600, 'x')).c_str()); },
         [](const OPENFILENAMEA&, const wm::FileDialogRequest& q)
         { EXPECT_EQ(q.initialFile, "/" + std::string(518, 'x')); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no field carries over; cancelling is enough, as the
        // request is what gets checked.
        CRecordingOpenDialog dialog;
        c.set(dialog);
        headless::ScriptFileDialogCancel();
        char* result = nullptr;
        EXPECT_FALSE(dialog.Show(nullptr, &result));
        EXPECT_EQ(dialog.record.hwndOwner, nullptr);
        c.check(dialog.record, headless::AskedFileDialogs().back());
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(CGUIFileDialogTest, TheSaveDialogTakesANewFileAndAsksBeforeReplacingOne)
{
    auto makeDialog = []
    {
        auto dialog = std::make_unique<CGUISaveFileDialog>();
        dialog->title.Assign("Save Preset As");
        dialog->useTitle = true;
        dialog->AddFilter("Presets Files (*.preset)", "*.preset");
        dialog->defaultExtension.Assign("preset");
        return dialog;
    };
    char* result = nullptr;

    // A new file needs no confirmation; the extension is added to a typed name.
    headless::ScriptFileDialogAnswer(folder + "/new");
    // The dialog is a temporary and gone by the next line, so the path must not point into it.
    ASSERT_TRUE(makeDialog()->Show(&owner, &result));
    EXPECT_EQ(std::string(result), folder + "/new.preset");
    delete[] result;
    const wm::FileDialogRequest request = headless::AskedFileDialogs().back();
    EXPECT_EQ(request.kind, wm::FileDialogKind::Save);
    EXPECT_EQ(request.title, "Save Preset As");
    EXPECT_EQ(request.flags & (OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT), OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(headless::AskedMessageBoxes().empty());

    // An existing file: "No" returns to the dialog, which the user then cancels.
    headless::ScriptFileDialogAnswer(existing);
    headless::ScriptMessageBoxButton(IDNO);
    headless::ScriptFileDialogCancel();
    EXPECT_FALSE(makeDialog()->Show(&owner, &result));
    // The result still held the path freed above, so the null shows that a cancelled Show resets
    // it.
    EXPECT_EQ(result, nullptr);
    ASSERT_EQ(headless::AskedMessageBoxes().size(), 1u);
    const wm::MessageBoxRequest confirm = headless::AskedMessageBoxes()[0];
    EXPECT_EQ(confirm.owner, owner.GetHandle());
    EXPECT_EQ(confirm.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_NE(confirm.text.find("kept.preset already exists"), std::string::npos);

    headless::ScriptFileDialogAnswer(existing);
    headless::ScriptMessageBoxButton(IDYES);
    ASSERT_TRUE(makeDialog()->Show(&owner, &result));
    EXPECT_EQ(std::string(result), existing);
    delete[] result;
    EXPECT_EQ(headless::PendingScriptSteps(), 0);
    EXPECT_TRUE(failures.empty());
}

TEST_F(CGUIFileDialogTest, AnOwnerDestroyedWhileTheDialogIsUpIsNotTouched)
{
    auto dialogOwner = std::make_unique<CTestWindow>();
    CreateChild(*dialogOwner, 0, 0, 50, 50);
    CGUIOpenFileDialog dialog;
    // Runs while the dialog waits for its answer, which destroys the owner in the middle of Show.
    headless::ScriptIdleAction([&] { dialogOwner.reset(); });
    headless::ScriptFileDialogAnswer(existing);
    char* result = nullptr;
    EXPECT_FALSE(dialog.Show(dialogOwner.get(), &result));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(dialogOwner, nullptr);
    // The answer queued above was not used: the dialog ended with its owner before taking it.
    EXPECT_EQ(headless::PendingScriptSteps(), 1);
    EXPECT_TRUE(IsWindowEnabled(host)) << "the host window is enabled again";
    EXPECT_TRUE(failures.empty());
}

} // namespace
