// The editor's skin choice in a host window: a fresh instance on the global
// skin, which it stores; the fall-back chain from a broken preset skin
// through the chooser and the global skin to the factory skin, each step
// told; preferences that cannot be saved or read; and the skin commands of
// the context menu and the settings dialogs.

#include "gui/editor/testing/EditorTestSupport.h"

#include "gui/editor/CPluginEditor.h"
#include "gui/settings/CSettingsDialog.h"
#include "platform/WinUser.h"
#include "platform/WinUserControls.h"

#include <gmock/gmock.h>

#include <functional>
#include <sys/stat.h>

namespace
{
using namespace editor_test;
using ::testing::ElementsAre;

std::vector<std::string> ChainMessages()
{
    // The parse reports of the skins that failed come between them; only the chain's own are kept.
    std::vector<std::string> chain;
    for (const std::string& box : MessageBoxes())
        if (box.rfind("Skin Parsing", 0) != 0)
            chain.push_back(box);
    return chain;
}

using SkinChoiceTest = PluginEditorFixture;

TEST_F(SkinChoiceTest, AFreshInstanceOpensTheGlobalSkinAtItsSizeAndSavesItAsTheGlobalSkin)
{
    CPluginGUI& plugin = OpenGUI();
    ASSERT_TRUE(Editor().IsCreated());
    EXPECT_EQ("Global", Editor().GetSkinName());
    EXPECT_TRUE(Editor().UsesGlobalSkin());
    SPluginGUISize size{};
    plugin.GetSize(&size);
    EXPECT_EQ(160, size.width);
    EXPECT_EQ(100, size.height);
    EXPECT_EQ((SGUISize{160, 100}), plugin.GetHostChildWindow().GetSize());
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes().front();
    EXPECT_EQ(1, undo.updates) << "the history holds the opened state";
    EXPECT_STREQ("", plugin.GetName());

    CGlobalSettings reread(paths.get());
    ASSERT_TRUE(reread.Load());
    CTextString stored;
    reread.GetSkinFile(stored);
    EXPECT_STREQ(SkinPath("global.xml").c_str(), stored.GetText());
}

TEST_F(SkinChoiceTest, GlobalPreferencesThatAreNoRegularFileAreToldAndLeftAlone)
{
    const std::string prefs = paths->GetGlobalPrefsPath();
    const std::function<void()> makers[] = {
        // A FIFO would block the save, and with it the host's open call, for ever.
        [&] { ASSERT_EQ(0, mkfifo(prefs.c_str(), 0600)); },
        [&] { std::filesystem::create_directories(prefs); },
        [&] { std::filesystem::create_symlink("/dev/null", prefs); },
    };
    for (const auto& make : makers)
    {
        std::filesystem::remove_all(prefs);
        make();
        headless::ScriptMessageBoxButton(IDOK);
        OpenGUI();
        EXPECT_TRUE(Editor().IsCreated());
        EXPECT_EQ("Global", Editor().GetSkinName());
        EXPECT_THAT(MessageBoxes(), ElementsAre("Error: Could not save the global preferences: '" + prefs +
                                                "' is not a regular file."));
        EXPECT_FALSE(std::filesystem::is_regular_file(prefs));
        gui.reset();
        headless::Reset();
        headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
        hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
    }
}

// Preferences that cannot be written are told with the system's reason, and no file changes: a global skin
// gone missing falls back to the factory skin whose choice cannot be stored (so the chain would come again at
// the next start), and "Ok" in the global settings. Here the per-user folder is a file: no folder can take
// the preferences, whoever runs the test.
TEST_F(SkinChoiceTest, PreferencesThatCannotBeSavedAreToldWithTheSystemsReason)
{
    global->SetSkinFile(SkinPath("missing.xml").c_str());
    std::filesystem::remove_all(user);
    std::ofstream(user) << "in the way";
    const std::string told = "Error: Could not save the global preferences: '" + user +
                             "/global.pref' could not be written: Not a directory.";
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptFileDialogCancel();
    headless::ScriptMessageBoxButton(IDOK);
    OpenGUI();
    ASSERT_EQ("Factory", Editor().GetSkinName());
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_EQ(told, MessageBoxes().back());

    headless::ScriptMenuChoice(11);
    headless::ScriptIdleAction(
        []
        {
            auto* settings = dynamic_cast<CSettingsDialog*>(CGUIWindow::FromHandle(::GetActiveWindow()));
            ASSERT_NE(nullptr, settings);
            ::SendMessageA(settings->GetOkButton().GetHandle(), BM_CLICK, 0, 0);
        });
    headless::ScriptMessageBoxButton(IDOK);
    const size_t before = MessageBoxes().size();
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    const std::vector<std::string> boxes = MessageBoxes();
    EXPECT_THAT(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(before), boxes.end()),
                ElementsAre(told));
    EXPECT_EQ("Factory", Editor().GetSkinName());
    std::ifstream file(user);
    EXPECT_EQ("in the way", std::string(std::istreambuf_iterator<char>(file), {}));
}

// A preferences file that cannot be read is not saved over when the editor stores its skin: it is kept beside
// the new file, and the user is told once.
TEST_F(SkinChoiceTest, AnUnreadablePreferencesFileIsKeptBesideTheNewOneAndToldOnce)
{
    const std::string prefs = paths->GetGlobalPrefsPath();
    std::ofstream(prefs, std::ios::binary) << "<GlobalSettings><skinFile>" << SkinPath("global.xml");
    EXPECT_FALSE(global->Load());
    headless::ScriptMessageBoxButton(IDOK);
    OpenGUI();
    EXPECT_THAT(MessageBoxes(), ElementsAre("Warning: The global preferences in '" + prefs +
                                            "' could not be read, so the factory settings were used. The "
                                            "unreadable file was kept as '" +
                                            prefs + ".bad'."));
    std::ifstream kept(prefs + ".bad", std::ios::binary);
    EXPECT_EQ("<GlobalSettings><skinFile>" + SkinPath("global.xml"),
              std::string(std::istreambuf_iterator<char>(kept), {}));
    EXPECT_TRUE(CGlobalSettings(paths.get()).Load());

    gui->Close();
    OpenGUI();
    EXPECT_EQ(1u, MessageBoxes().size());
}

TEST_F(SkinChoiceTest, ABrokenPresetSkinACancelledChooserAndABrokenGlobalSkinEndWithTheFactorySkin)
{
    global->SetSkinFile(SkinPath("broken.xml").c_str());
    gui = std::make_unique<CPluginGUI>();
    gui->SetContext(&context);
    ASSERT_TRUE(gui->Read(*PresetSkinRecord(SkinPath("missing.xml"))));
    // Each failed skin is reported before the chain goes on.
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptFileDialogCancel();
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptMessageBoxButton(IDOK);
    EXPECT_TRUE(gui->Open(hostWindow));
    headless::PumpUntilIdle();

    EXPECT_THAT(ChainMessages(),
                ElementsAre("Error: Could not load skin. Please choose a valid skin file.",
                            "Information: Loading global skin.",
                            "Error: Could not load global skin. Loading factory default skin instead."));
    ASSERT_EQ(1u, headless::AskedFileDialogs().size());
    EXPECT_EQ("Choose skin for current preset", headless::AskedFileDialogs()[0].title);
    ASSERT_TRUE(Editor().IsCreated());
    EXPECT_EQ("Factory", Editor().GetSkinName());
    EXPECT_TRUE(Editor().UsesGlobalSkin()) << "the global path differed from the factory one";

    CGlobalSettings reread(paths.get());
    ASSERT_TRUE(reread.Load());
    CTextString stored;
    reread.GetSkinFile(stored);
    EXPECT_STREQ(SkinPath("default.xml").c_str(), stored.GetText());
}

TEST_F(SkinChoiceTest, WithoutEvenTheFactorySkinTheOpenFailsAfterItsLastMessage)
{
    WriteSkin("default.xml", "<SKIN");
    global->SetSkinFile(SkinPath("default.xml").c_str());
    gui = std::make_unique<CPluginGUI>();
    gui->SetContext(&context);
    for (int box = 0; box < 2; ++box)
        headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptFileDialogCancel();
    for (int box = 0; box < 2; ++box)
        headless::ScriptMessageBoxButton(IDOK);
    EXPECT_FALSE(gui->Open(hostWindow)) << "no editor window exists afterwards";
    EXPECT_THAT(ChainMessages(),
                ElementsAre("Error: Could not load skin. Please choose a valid skin file.",
                            "Error: Could not load factory default skin. Please reinstall the software."));
    ASSERT_EQ(1u, headless::AskedFileDialogs().size());
    EXPECT_EQ("Choose global skin", headless::AskedFileDialogs()[0].title) << "the chain's chooser";
    EXPECT_FALSE(Editor().IsCreated());
    EXPECT_FALSE(gui->GetHostChildWindow().IsCreated()) << "nothing of it stays in the host's window";
    EXPECT_FALSE(gui->Open(nullptr));
}

TEST_F(SkinChoiceTest, UseGlobalSkinFromThePresetSkinReloadsAndRecordsOneSnapshot)
{
    CPluginGUI& plugin = OpenGUI();
    ASSERT_TRUE(plugin.Read(*PresetSkinRecord(SkinPath("other.xml"))));
    headless::PumpUntilIdle();
    ASSERT_EQ("Other", Editor().GetSkinName());
    headless::ScriptMenuChoice(2);
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_EQ("Global", Editor().GetSkinName());
    EXPECT_TRUE(Editor().UsesGlobalSkin());
    EXPECT_EQ(1, undo.snapshots);
    EXPECT_THAT(MenuLines(headless::AskedMenus()[0])[1], "Use Global Skin");
}

TEST_F(SkinChoiceTest, ANewGlobalSkinFromTheGlobalSettingsReloadsAnEditorOnTheGlobalSkin)
{
    OpenGUI();
    headless::ScriptMenuChoice(11);
    // In the dialog: "Browse..." with the other skin chosen, then "Ok".
    auto dialog = []
    {
        auto* settings = dynamic_cast<CSettingsDialog*>(CGUIWindow::FromHandle(::GetActiveWindow()));
        return settings;
    };
    headless::ScriptIdleAction(
        [dialog]
        {
            ASSERT_NE(nullptr, dialog());
            ::SendMessageA(dialog()->GetSkinPage().GetBrowseButton().GetHandle(), BM_CLICK, 0, 0);
        });
    headless::ScriptFileDialogAnswer(SkinPath("other.xml"));
    headless::ScriptIdleAction(
        [dialog]
        {
            ASSERT_NE(nullptr, dialog());
            ::SendMessageA(dialog()->GetOkButton().GetHandle(), BM_CLICK, 0, 0);
        });
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_EQ("Other", Editor().GetSkinName());
    EXPECT_TRUE(Editor().UsesGlobalSkin());
    EXPECT_EQ(1, undo.snapshots);
    CGlobalSettings reread(paths.get());
    ASSERT_TRUE(reread.Load());
    CTextString stored;
    reread.GetSkinFile(stored);
    EXPECT_STREQ(SkinPath("other.xml").c_str(), stored.GetText());
}

TEST_F(SkinChoiceTest, CancellingThePresetSkinChooserAfterAFailedSkinReopensThePreviousOneInPlace)
{
    OpenGUI();
    Editor().SetPosition(SGUIPoint{5, 6});
    headless::ScriptMenuChoice(1);
    headless::ScriptFileDialogAnswer(SkinPath("broken.xml"));
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptMessageBoxButton(IDOK);
    headless::ScriptFileDialogCancel();
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_THAT(ChainMessages(), ElementsAre("Error: Could not load skin. Please choose a valid skin file."));
    ASSERT_TRUE(Editor().IsCreated());
    EXPECT_EQ("Global", Editor().GetSkinName());
    EXPECT_TRUE(Editor().UsesGlobalSkin());
    EXPECT_EQ((SGUIPoint{5, 6}), Editor().GetPosition());
    EXPECT_EQ(1, undo.snapshots);

    // A skin chosen and built becomes the preset's own.
    headless::ScriptMenuChoice(1);
    headless::ScriptFileDialogAnswer(SkinPath("other.xml"));
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_EQ("Other", Editor().GetSkinName());
    EXPECT_FALSE(Editor().UsesGlobalSkin());
    EXPECT_EQ(2, undo.snapshots);
    // Each chooser of the command asks for the preset's skin, also while the global skin was shown.
    for (const wm::FileDialogRequest& chooser : headless::AskedFileDialogs())
        EXPECT_EQ("Choose skin for current preset", chooser.title);
    EXPECT_EQ(3u, headless::AskedFileDialogs().size());
}

} // namespace
