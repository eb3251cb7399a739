#pragma once

// The fixture of the editor tests of every generation: an instance's
// context made of small real parts (its inputs, a state document over them,
// an undo history that counts, mappings, global preferences in a temporary
// per-user folder and a temporary data folder with a few skins), and a host
// window on a fresh headless display that a GUI object opens its editor in.

#include "core/CBoolProperty.h"
#include "core/CListenerList.h"
#include "core/CProductPaths.h"
#include "core/CXMLArchive.h"
#include "core/IDynamicObject.h"
#include "core/IInputArchive.h"
#include "core/IModuleInfo.h"
#include "core/IOutputArchive.h"
#include "core/ISerializable.h"
#include "gui/editor/CPluginGUI.h"
#include "gui/editor/CStandardEditor.h"
#include "gui/testing/DrawingTestSupport.h"
#include "params/CParameter.h"
#include "platform/WinUserModal.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"
#include "plugin/IUndoHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace editor_test
{

/** The instance's inputs as host bindings: "Bypass", "Gain" and "Frequency" (or the names given), each 0..1.
 */
class CEditorTestInputs : public IHostParamBindingArray
{
public:
    CEditorTestInputs(std::initializer_list<const char*> names = {"Bypass", "Gain", "Frequency"})
    {
        for (const char* name : names)
        {
            auto parameter = std::make_unique<CParameter>();
            parameter->GetModifiableInfo().SetName(name);
            parameter->GetModifiableInfo().SetMax(1.0f);
            m_parameters.push_back(std::move(parameter));
        }
    }
    int32_t GetCount() const override { return static_cast<int32_t>(m_parameters.size()); }
    IParam* GetAt(int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_parameters[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CParameter>> m_parameters;
};

/** The instance state: the inputs' values and the editor's record under "GUI". */
class CEditorTestState : public ISerializable
{
public:
    explicit CEditorTestState(CEditorTestInputs& inputs) : m_inputs(inputs) {}
    bool Write(IOutputArchive& archive) const override
    {
        bool result = true;
        for (int32_t i = 0; i < m_inputs.GetCount(); ++i)
            result =
                archive.WriteFloat(("input" + std::to_string(i)).c_str(), m_inputs.GetAt(i)->GetValue()) &&
                result;
        return (gui == nullptr || archive.WriteObject("GUI", *gui)) && result;
    }
    bool Read(IInputArchive& archive) override
    {
        for (int32_t i = 0; i < m_inputs.GetCount(); ++i)
        {
            float value = 0.0f;
            if (archive.ReadFloat(("input" + std::to_string(i)).c_str(), value))
                m_inputs.GetAt(i)->SetValue(value);
        }
        if (gui != nullptr)
            archive.ReadObject("GUI", *gui);
        return true;
    }

    IPluginGUI* gui = nullptr;

private:
    CEditorTestInputs& m_inputs;
};

/** Counts the snapshots; what it can undo and redo is set by the test. */
class CEditorTestUndo : public IUndoHistory
{
public:
    bool CanRedo() const override { return canRedo; }
    bool CanUndo() const override { return canUndo; }
    bool Redo() override
    {
        ++redos;
        return false;
    }
    bool Undo() override
    {
        ++undos;
        return false;
    }
    void TakeSnapshot() override { ++snapshots; }
    void UpdateSnapshot() override { ++updates; }
    void Clear() override {}
    INotifier* GetRedoNotifier() override { return &redoNotifier; }
    INotifier* GetUndoNotifier() override { return &undoNotifier; }

    bool canUndo = false;
    bool canRedo = false;
    int snapshots = 0;
    int updates = 0;
    int undos = 0;
    int redos = 0;
    CListenerList undoNotifier;
    CListenerList redoNotifier;
};

class CEditorTestDescription : public IModuleInfo
{
public:
    const char* GetTitle() const override { return "Test Equalizer"; }
    const char* GetVersion() const override { return "1.0"; }
    const char* GetCredit() const override { return "Torvane Audio"; }
    const char* GetComment() const override { return "https://torvane.audio/"; }
};

/** The context; the parts a test leaves null are absent. */
class CEditorTestContext : public IPluginContext
{
public:
    IModuleInfo* GetProductInfo() const override { return description; }
    const IPinsInfo* GetPins() const override { return nullptr; }
    IHostParamBindingArray* GetHostInputBindings() const override { return inputs; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return outputs; }
    ICurveEntryArray* GetCurveEntries() const override { return curves; }
    IModelLoader* GetModelLoader() const override { return nullptr; }
    ISerializable* GetEffectState() const override { return state; }
    IUndoHistory* GetUndoHistory() const override { return undo; }
    IMIDIMappingSet* GetMIDIMappings() const override { return mappings; }
    IGlobalSettings* GetGlobalSettings() const override { return global; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return inputFlag; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return outputFlag; }
    IProductPaths* GetProductPaths() const override { return paths; }

    IModuleInfo* description = nullptr;
    IHostParamBindingArray* inputs = nullptr;
    IHostParamBindingArray* outputs = nullptr;
    ICurveEntryArray* curves = nullptr;
    ISerializable* state = nullptr;
    IUndoHistory* undo = nullptr;
    IMIDIMappingSet* mappings = nullptr;
    IGlobalSettings* global = nullptr;
    CBoolProperty* inputFlag = nullptr;
    CBoolProperty* outputFlag = nullptr;
    IProductPaths* paths = nullptr;
};

/** The captions and texts of the message boxes asked since the reset, "caption: text". */
inline std::vector<std::string> MessageBoxes()
{
    std::vector<std::string> boxes;
    for (const wm::MessageBoxRequest& request : headless::AskedMessageBoxes())
        boxes.push_back(request.caption + ": " + request.text);
    return boxes;
}

/** The menu as the host's user saw it: a line per item, "-" for separators. */
inline std::vector<std::string> MenuLines(const wm::MenuRequest& request)
{
    std::vector<std::string> lines;
    for (const wm::MenuItem& item : request.items)
    {
        if ((item.type & MFT_SEPARATOR) != 0)
        {
            lines.push_back("-");
            continue;
        }
        std::string line = item.text;
        if ((item.state & MFS_CHECKED) != 0)
            line += " [checked]";
        if ((item.state & MFS_GRAYED) != 0)
            line += " [grey]";
        lines.push_back(line);
    }
    return lines;
}

/** A right click at this screen position, and what it makes the editor do. */
inline void RightClick(int x, int y)
{
    headless::MouseMove(x, y);
    headless::MouseDown(headless::MouseButton::Right);
    headless::MouseUp(headless::MouseButton::Right);
    headless::PumpUntilIdle();
}

/** A record naming a skin of its own. */
inline std::unique_ptr<CXMLArchive> PresetSkinRecord(const std::string& path)
{
    auto record = std::make_unique<CXMLArchive>("GUI");
    record->WriteInt("version", 2);
    record->WriteBool("useDefault", false);
    record->WriteString("skinFile", path.c_str());
    return record;
}

/** A skin of this name and size (none for 0) with a knob on input 1 in its middle. */
inline std::string KnobSkin(const std::string& name, int width, int height)
{
    std::string size;
    if (width > 0)
        size = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    return "<SKIN name=\"" + name + "\" author=\"Tester\"" + size +
           "><IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/></SKIN>";
}

/** The knob's frames: 16 of 20 x 20 pixels. */
constexpr int kKnobFrame = 20;

/**
 * Every test starts from a reset display with a host window at (100, 100),
 * a data folder holding the factory skin "Skins/default.xml" ("Factory"),
 * "Skins/global.xml" ("Global"), "Skins/other.xml" ("Other"), each with a knob in its
 * middle, "Skins/plain.xml" without any widget and a broken
 * "Skins/broken.xml", global preferences naming the global skin, and a
 * context with every part.
 */
class PluginEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string SkinPath(const std::string& name) const { return data + "/Skins/" + name; }
    void WriteSkin(const std::string& name, const std::string& text) const
    {
        std::ofstream(SkinPath(name), std::ios::binary) << text;
    }

    /**
     * A GUI object with `editor` (null: the current generation's), bound to the context (or to none),
     * opened and shown in the host window as the editor adapter does.
     */
    CPluginGUI& OpenGUI(bool bound = true, std::unique_ptr<CPluginEditor> editor = nullptr)
    {
        gui = editor != nullptr ? std::make_unique<CPluginGUI>(std::move(editor))
                                : std::make_unique<CPluginGUI>();
        state.gui = gui.get();
        if (bound)
            gui->SetContext(&context);
        gui->Open(hostWindow);
        gui->SetVisible(true);
        headless::PumpUntilIdle();
        return *gui;
    }
    CPluginEditor& Editor() { return gui->GetEditor(); }

    /** The editor's record as written, in an archive of its own. */
    static std::unique_ptr<CXMLArchive> Record(const CPluginGUI& from)
    {
        auto archive = std::make_unique<CXMLArchive>("GUI");
        EXPECT_TRUE(from.Write(*archive));
        return archive;
    }

    std::vector<std::string> failures;
    void* hostWindow = nullptr;
    std::filesystem::path root;
    std::string data;
    std::string user;
    CEditorTestDescription description;
    CEditorTestInputs inputs;
    CEditorTestState state{inputs};
    CEditorTestUndo undo;
    CMIDIMappingSet mappings{3, 0};
    CBoolProperty inputFlag{true};
    CBoolProperty outputFlag{true};
    std::unique_ptr<CProductPaths> paths;
    std::unique_ptr<CGlobalSettings> global;
    CEditorTestContext context;
    std::unique_ptr<CPluginGUI> gui;
};

} // namespace editor_test
