/*
 * Connects a plug-in context to a skinned editor: it offers the skin named actions, keeps the
 * skin's values as a GUI state, and relays undo changes. The menu entries are set up once in the
 * constructor, while `BindContext` and `UnbindContext` attach and detach the listeners and the
 * undo and redo holders. A change in the history is posted to the GUI thread's queue, where a
 * command triggers the editor's own listener list for the holders.
 */
#include "gui/editor/CStandardEditor.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "gui/editor/PresetFiles.h"
#include "gui/skin/LoadSkinFile.h"
#include "plugin/IModelLoader.h"
#include "plugin/IUndoHistory.h"

#include <vector>

namespace
{
std::unique_ptr<ISerializable> NewGUIState()
{
    // Has to stay a `CGUIState`: `CaptureSkinState` and `ApplySkinState` cast to that type without
    // a check.
    return std::make_unique<CGUIState>();
}

/** The menu entry of an option holder (undo or redo): its name, while the holder exists, grey as it says. */
SMenuEntry HolderEntry(const std::unique_ptr<COptionHolder<CStandardEditor>>& holder)
{
    // The lambdas capture the `unique_ptr` member by reference, not the holder. An entry added in
    // the constructor, when the pointer is still null, thus follows the holder that `BindContext`
    // makes and `UnbindContext` drops.
    SMenuEntry entry([&holder] { return holder->GetItem().GetName(); },
                     [&holder]
                     {
                         if (holder != nullptr)
                         {
                             holder->Execute();
                         }
                     });
    entry.shown = [&holder] { return holder != nullptr; };
    entry.enabled = [&holder] { return holder->GetValue(); };
    return entry;
}
} // namespace

CStandardEditor::CStandardEditor() : CPluginEditor(&NewGUIState)
{
    m_openMenu.GetItem().SetName("OpenMenu");
    m_loadPreset.GetItem().SetName("LoadPreset");
    m_savePreset.GetItem().SetName("SavePreset");
    m_displayAbout.GetItem().SetName("DisplayAbout");
    m_openManual.GetItem().SetName("OpenManual");
    m_openWebsite.GetItem().SetName("OpenWebsite");
    AddMenuEntries();
}

CStandardEditor::~CStandardEditor()
{
    // The destroy handling keeps the GUI state through this class: the window goes while it still is one.
    Destroy();
    // Listeners have to be gone before the callback members they point to are destroyed; inside a
    // destructor the virtual call resolves to this class's version.
    UnbindContext();
}

bool CStandardEditor::LoadSkin(const char* path)
{
    // The model loader's models, whose objects the skin reaches through adapters; the editor closes before
    // the effect unloads them.
    std::vector<IEditorModel*> models;
    if (IModelLoader* loader = m_context.GetModelLoader())
    {
        if (IEditorModel* model = loader->GetModel())
        {
            models.push_back(model);
        }
        if (IEditorModel* shared = loader->GetSharedModel())
        {
            models.push_back(shared);
        }
    }
    std::vector<SSkinAction> actions{{"OpenMenu", &m_openMenu},
                                     {"DisplayAbout", &m_displayAbout},
                                     {"OpenManual", &m_openManual},
                                     {"OpenWebsite", &m_openWebsite}};
    if (m_undo != nullptr)
    {
        actions.push_back(SSkinAction{"Undo", m_undo.get()});
        actions.push_back(SSkinAction{"Redo", m_redo.get()});
    }
    if (m_context.GetEffectState() != nullptr)
    {
        actions.push_back(SSkinAction{"LoadPreset", &m_loadPreset});
        actions.push_back(SSkinAction{"SavePreset", &m_savePreset});
    }
    return LoadSkinFile(nullptr, actions, path, this, &m_context, &GetMessageLog(), models,
                        &m_modelChangeCallback, m_gestures.GetStateListener());
}

void CStandardEditor::CaptureSkinState(ISerializable& values)
{
    m_editorModel.CollectGUIState(static_cast<CGUIState&>(values));
}

void CStandardEditor::ApplySkinState(const ISerializable& values)
{
    m_editorModel.ApplyGUIState(static_cast<const CGUIState&>(values));
}

bool CStandardEditor::WriteRecordState(IOutputArchive& archive, const ISerializable& values) const
{
    return archive.WriteObject("state", values);
}

bool CStandardEditor::ReadRecordState(IInputArchive& archive, int32_t version, ISerializable& values) const
{
    if (version >= 2)
    {
        return archive.ReadObject("state", values);
    }
    // The first records kept the state's lists beside their own keys; what of them could be read applies.
    values.Read(archive);
    return true;
}

void CStandardEditor::BindContext()
{
    // Remembered so that `UnbindContext` detaches from the very loader attached to here, whatever
    // the context returns by then; `m_boundHistory` serves the same end.
    m_boundLoader = m_context.GetModelLoader();
    if (m_boundLoader != nullptr)
    {
        m_boundLoader->GetChangeNotifier()->AddListener(&m_modelChangeCallback);
        m_boundLoader->GetStateChangeNotifier()->AddListener(m_gestures.GetStateListener());
    }
    m_boundHistory = m_context.GetUndoHistory();
    if (m_boundHistory != nullptr)
    {
        m_boundHistory->GetUndoNotifier()->AddListener(&m_undoChangedCallback);
        m_boundHistory->GetRedoNotifier()->AddListener(&m_redoChangedCallback);
        // The holder is given `m_undoChanged`, not the history's notifier, which may fire on any
        // thread; the posted command triggers `m_undoChanged`.
        m_undo = std::make_unique<COptionHolder<CStandardEditor>>(
            m_guiInvoker, this, &CStandardEditor::RunUndo, &CStandardEditor::CanUndo,
            &CStandardEditor::GetUndoNotifier);
        m_undo->GetItem().SetName("Undo");
        m_redo = std::make_unique<COptionHolder<CStandardEditor>>(
            m_guiInvoker, this, &CStandardEditor::RunRedo, &CStandardEditor::CanRedo,
            &CStandardEditor::GetRedoNotifier);
        m_redo->GetItem().SetName("Redo");
    }
}

// The bound pointers are cleared, so a repeated call, such as the destructor's after an earlier
// unbind, does not remove listeners twice.
void CStandardEditor::UnbindContext()
{
    if (m_boundLoader != nullptr)
    {
        m_boundLoader->GetChangeNotifier()->RemoveListener(&m_modelChangeCallback);
        m_boundLoader->GetStateChangeNotifier()->RemoveListener(m_gestures.GetStateListener());
        m_boundLoader = nullptr;
    }
    if (m_boundHistory != nullptr)
    {
        m_boundHistory->GetUndoNotifier()->RemoveListener(&m_undoChangedCallback);
        m_boundHistory->GetRedoNotifier()->RemoveListener(&m_redoChangedCallback);
        m_boundHistory = nullptr;
    }
    // Comes after the listeners are removed: a change arriving between a revoke and the removal
    // would post the command again, to run after the holders or the editor are gone.
    m_guiInvoker->Revoke(&m_undoChangedCommand);
    m_guiInvoker->Revoke(&m_redoChangedCommand);
    m_redo.reset();
    m_undo.reset();
}

void CStandardEditor::AddMenuEntries()
{
    m_commands.Add(EMenuPlace::Edit, HolderEntry(m_undo));
    m_commands.Add(EMenuPlace::Edit, HolderEntry(m_redo));
    m_commands.AddSeparator(EMenuPlace::Edit);
    // Asked when needed rather than once, because the entries are added in the constructor and the
    // answer depends on the context the editor has by then.
    auto hasPresetSource = [this] { return m_context.GetEffectState() != nullptr; };
    // Goes through the action, so the menu command keeps its deferred timing and the load runs
    // from the queue.
    SMenuEntry load("Load Preset...", [this] { m_loadPreset.OnNotify(); });
    load.shown = hasPresetSource;
    m_commands.Add(EMenuPlace::Edit, std::move(load));
    SMenuEntry save("Save Preset...", [this] { m_savePreset.OnNotify(); });
    save.shown = hasPresetSource;
    m_commands.Add(EMenuPlace::Edit, std::move(save));
}

// The `::` selects the free function; unqualified, the name would find this member. The result is
// dropped because a failure has already been shown in a message box.
void CStandardEditor::LoadPreset()
{
    ::LoadPreset(*this, m_context);
}

void CStandardEditor::SavePreset()
{
    ::SavePreset(*this, m_context);
}

void CStandardEditor::RunUndo()
{
    // Asked of the context at each step; without a history the step does nothing.
    if (IUndoHistory* history = m_context.GetUndoHistory())
    {
        history->Undo();
    }
}

void CStandardEditor::RunRedo()
{
    if (IUndoHistory* history = m_context.GetUndoHistory())
    {
        history->Redo();
    }
}

bool CStandardEditor::CanUndo()
{
    IUndoHistory* history = m_context.GetUndoHistory();
    return history != nullptr && history->CanUndo();
}

bool CStandardEditor::CanRedo()
{
    IUndoHistory* history = m_context.GetUndoHistory();
    return history != nullptr && history->CanRedo();
}
