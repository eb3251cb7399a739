/*
 * Gives each test a reset headless display with one host window and an empty folder, and lets it
 * hand the code under test a plug-in context whose answers are plain pointers. The fixture
 * prepares window and folder before the test body runs; afterwards it checks that the scripted
 * answers were used up and that no failure was gathered. The context, the description and the undo
 * counter are separate from the fixture, so a test creates the ones it needs and wires them by
 * assigning the context's public fields.
 */
#pragma once

// What the tests of the editor's actions, About box, preset files and shell
// pages share: a host window on the headless backend, a product description,
// a counting undo history and a plug-in context made of them.

#include "core/IModuleInfo.h"
#include "gui/testing/HeadlessHost.h"
#include "gui/window/CGUIWindow.h"
#include "platform/WinUserModal.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/IPluginContext.h"
#include "plugin/IUndoHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace editor_actions_test
{

class CDescription : public IModuleInfo
{
public:
    // The three pointers are kept as they are and no text is copied, so the strings must outlive
    // the description. A null address is allowed and comes back as a null comment.
    CDescription(const char* title, const char* version, const char* address)
        : m_title(title), m_version(version), m_address(address)
    {
    }
    const char* GetTitle() const override { return m_title; }
    const char* GetVersion() const override { return m_version; }
    const char* GetCredit() const override { return "Torvane Audio"; }
    const char* GetComment() const override { return m_address; }

private:
    const char* m_title;
    const char* m_version;
    const char* m_address;
};

/** Counts the snapshots it is asked to record; nothing else. */
class CCountingUndoHistory : public IUndoHistory
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    bool Redo() override { return false; }
    bool Undo() override { return false; }
    void TakeSnapshot() override { ++snapshots; }
    void UpdateSnapshot() override {}
    void Clear() override {}
    INotifier* GetRedoNotifier() override { return nullptr; }
    INotifier* GetUndoNotifier() override { return nullptr; }

    int snapshots = 0;
};

/** A context of which only the parts these tests set answer. */
class CContext : public IPluginContext
{
public:
    IModuleInfo* GetProductInfo() const override { return description; }
    const IPinsInfo* GetPins() const override { return nullptr; }
    IHostParamBindingArray* GetHostInputBindings() const override { return nullptr; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return nullptr; }
    ICurveEntryArray* GetCurveEntries() const override { return nullptr; }
    IModelLoader* GetModelLoader() const override { return nullptr; }
    ISerializable* GetEffectState() const override { return state; }
    IUndoHistory* GetUndoHistory() const override { return undo; }
    IMIDIMappingSet* GetMIDIMappings() const override { return nullptr; }
    IGlobalSettings* GetGlobalSettings() const override { return nullptr; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return nullptr; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return nullptr; }
    IProductPaths* GetProductPaths() const override { return paths; }

    // Borrowed pointers that the context never deletes. Null stands for a plug-in without that
    // part, and because the getters read the fields on each call, a test may swap them between two
    // operations.
    IModuleInfo* description = nullptr;
    ISerializable* state = nullptr;
    IUndoHistory* undo = nullptr;
    IProductPaths* paths = nullptr;
};

/** A visible host window on a fresh headless display, and a temporary folder. */
class CHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless_host::ResetDisplay(failures);
        host = headless_host::CreateHostWindow(100, 100, 300, 200);
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_NE(host, nullptr);
        owner = CGUIWindow::FromHandle(host);
        ASSERT_NE(owner, nullptr);
        headless::PumpUntilIdle();
        // The test's name is part of the path, so tests with different names do not share a
        // folder.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("editor_actions_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that ended before TearDown may have left files behind; removing a folder that does
        // not exist is no error.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // A step left over means the code asked for fewer dialogs or message boxes than the test
        // scripted.
        EXPECT_EQ(0, headless::PendingScriptSteps());
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        headless::Reset();
        std::filesystem::remove_all(folder);
    }

    HWND host = nullptr;
    IGUIWindow* owner = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> failures;
};

} // namespace editor_actions_test
