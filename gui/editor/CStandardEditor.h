#pragma once

#include "gui/editor/CPluginEditor.h"
#include "gui/editor/TAction.h"
#include "params/CGUIState.h"
#include "params/COptionHolder.h"

#include <memory>

class IModelLoader;
class IUndoHistory;

/**
 * The editor of the current framework generation: skins load through
 * LoadSkinFile with the plug-in's parameters, the models' objects and the
 * editor's named actions; the values of the skin's objects are kept as a GUI
 * state, saved as the object "state" of a version 2 record; a context with
 * an undo history gives the "Undo" and "Redo" actions and menu entries, and
 * one with a preset source the preset file entries.
 */
class CStandardEditor : public CPluginEditor
{
public:
    CStandardEditor();
    ~CStandardEditor() override;

    /** The "Undo" and "Redo" actions; null until a context with an undo history is bound. */
    COptionHolder<CStandardEditor>* GetUndoHolder() { return m_undo.get(); }
    COptionHolder<CStandardEditor>* GetRedoHolder() { return m_redo.get(); }

    /** "Load Preset...": a preset file into the instance state; nothing without a preset source. */
    void LoadPreset();
    /** "Save Preset...": the instance state into a preset file; nothing without a preset source. */
    void SavePreset();

protected:
    bool LoadSkin(const char* path) override;
    void CaptureSkinState(ISerializable& values) override;
    void ApplySkinState(const ISerializable& values) override;
    int32_t GetRecordVersion() const override { return 2; }
    bool WriteRecordState(IOutputArchive& archive, const ISerializable& values) const override;
    bool ReadRecordState(IInputArchive& archive, int32_t version, ISerializable& values) const override;
    void BindContext() override;
    void UnbindContext() override;

private:
    void RunUndo();
    void RunRedo();
    bool CanUndo();
    bool CanRedo();
    INotifier* GetUndoNotifier() { return &m_undoChanged; }
    INotifier* GetRedoNotifier() { return &m_redoChanged; }
    /** Any thread (a host's chunk or program takes a step too): the actions hear of it on the GUI thread. */
    void OnUndoChanged() { m_guiInvoker->Post(&m_undoChangedCommand, false); }
    void OnRedoChanged() { m_guiInvoker->Post(&m_redoChangedCommand, false); }
    void NotifyUndoChanged() { m_undoChanged.Trigger(); }
    void NotifyRedoChanged() { m_redoChanged.Trigger(); }

    /** Adds undo, redo and the preset files to the context menu's edit entries. */
    void AddMenuEntries();

    // The named actions the skin may trigger. The menu and a preset load may rebuild or delete the widget
    // that triggered them: those two run from the GUI thread's queue.
    TAction<CEditorCommands> m_openMenu{&m_commands, &CEditorCommands::ShowMenu, EActionTiming::Deferred,
                                        m_guiInvoker};
    TAction<CStandardEditor> m_loadPreset{this, &CStandardEditor::LoadPreset, EActionTiming::Deferred,
                                          m_guiInvoker};
    TAction<CStandardEditor> m_savePreset{this, &CStandardEditor::SavePreset, EActionTiming::Immediate};
    TAction<CPluginEditor> m_displayAbout{this, &CPluginEditor::ShowAbout, EActionTiming::Immediate};
    TAction<CEditorCommands> m_openManual{&m_commands, &CEditorCommands::OpenManual,
                                          EActionTiming::Immediate};
    TAction<CEditorCommands> m_openWebsite{&m_commands, &CEditorCommands::OpenWebsite,
                                           EActionTiming::Immediate};
    /** The loader whose notifiers the change callbacks follow. */
    IModelLoader* m_boundLoader = nullptr;
    /** The history whose notifiers reach the Undo and Redo actions through the GUI thread's queue. */
    IUndoHistory* m_boundHistory = nullptr;
    CListenerList m_undoChanged;
    CListenerList m_redoChanged;
    TMemberCallback<CStandardEditor> m_undoChangedCallback{this, &CStandardEditor::OnUndoChanged};
    TMemberCallback<CStandardEditor> m_redoChangedCallback{this, &CStandardEditor::OnRedoChanged};
    TMethodCommand<CStandardEditor> m_undoChangedCommand{this, &CStandardEditor::NotifyUndoChanged};
    TMethodCommand<CStandardEditor> m_redoChangedCommand{this, &CStandardEditor::NotifyRedoChanged};
    std::unique_ptr<COptionHolder<CStandardEditor>> m_undo;
    std::unique_ptr<COptionHolder<CStandardEditor>> m_redo;
};
