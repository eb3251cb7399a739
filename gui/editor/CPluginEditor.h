#pragma once

#include "core/CGUITimer.h"
#include "core/CListenerList.h"
#include "core/CLiveness.h"
#include "core/CMessageLog.h"
#include "core/CTextString.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "gui/editor/AboutBox.h"
#include "gui/editor/CEditGestures.h"
#include "gui/editor/CEditorCommands.h"
#include "gui/editor/CEditorRecordExchange.h"
#include "gui/editor/CSettledSize.h"
#include "gui/editor/CSkinChoice.h"
#include "gui/editor/CSkinWindow.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"
#include "params/CEditorModel.h"
#include "plugin/CPluginContext.h"

#include <cstdint>

class IInputArchive;
class IOutputArchive;
class ISerializable;
struct SSkinLanguage;

/** What an editor generation shows its own way; default-constructed, the current generation's. */
struct SEditorRules
{
    /** "Use Global Skin" is grey while the global skin is used (the entry only ever switches it on). */
    bool greyGlobalSkinInUse = true;
    /**
     * The generation's skin language; null: the current one. The settings dialogs' edit boxes take the
     * focus as its widget rules say (SGenerationRules::editFocus), as the skin's value edit boxes do.
     */
    const SSkinLanguage& (*language)() = nullptr;
    SAboutRules about;
};

/**
 * The skinned editor window of one plug-in instance, a child of the GUI
 * object's host child window. It builds its skin whenever its native window
 * is created and unloads it when the window goes, and wires the parts that
 * do the rest: the window the skin fills (CSkinWindow, its base), the skin
 * choice with its fall-back chain (CSkinChoice), the record the host's calls
 * exchange with it from any thread (CEditorRecordExchange), the undo step of
 * each edit gesture (CEditGestures), the context menu, to which each editor
 * class adds its entries (CEditorCommands), and the size it tells once it
 * settled (CSettledSize).
 *
 * What differs between framework generations (how a skin is loaded and its
 * values kept, the record's version and values, what a context binds) sits
 * behind the protected hooks below, the rest in their rules (SEditorRules);
 * CStandardEditor is the current generation.
 *
 * Modal loops (menus, dialogs, message boxes) may end with the editor
 * deleted underneath them (the host closed the plug-in): every operation
 * checks the editor's liveness token after each modal return and then
 * touches nothing of the editor. GUI thread only (the thread that creates
 * its native window), except where said otherwise.
 */
class CPluginEditor : public CSkinWindow, private ISkinChoiceHost, private IEditorRecordOwner
{
public:
    /** Makes an empty object of the values a generation keeps of a skin; any thread. */
    typedef CEditorRecordExchange::KeptValuesFactory KeptValuesFactory;

    explicit CPluginEditor(KeptValuesFactory newKeptValues, const SEditorRules& rules = SEditorRules());
    ~CPluginEditor() override;

    /**
     * Chooses the skin with its fall-back chain and creates the native
     * window inside `parent`; false when not even the factory skin could be
     * built (the editor then has no native window).
     */
    bool Open(IGUIWindow* parent, bool visible) override;
    /** Binds the editor to an instance's shared parts (copied); null unbinds it. */
    void SetContext(IPluginContext* context);
    /**
     * The editor record ("version", "useDefault", "skinFile", the generation's values), as the GUI thread
     * last made it or as last read. Any thread.
     */
    bool WriteState(IOutputArchive& archive) const;
    /**
     * Reads the editor record. Any thread; runs no modal loop: while the window exists (or on another
     * thread) the skin follows from the GUI thread's queue (CEditorRecordExchange).
     */
    bool ReadState(IInputArchive& archive);
    /**
     * The size the editor has, or would open at: the last skin built, when it is the one that would open,
     * else that skin's declared size (its SKIN element's width and height, read without building it).
     */
    SGUISize GetOpeningSize();

    /** The About box, with what the skin says of itself and the lines the generation's rules ask for. */
    void ShowAbout();

    /**
     * Notified when the window's size changed, but not of the sizes it passes through while a skin is built:
     * once the window is created, when its size then differs from the one last told.
     */
    INotifier* GetSettledSizeNotifier() { return m_settledSize.GetNotifier(); }
    /** Notified on the GUI thread when the model side or the editor model reports a change. */
    INotifier* GetModelChangeNotifier() { return &m_changeNotifier; }
    const CTextString& GetSkinPath() const { return m_skinChoice.GetPath(); }
    bool UsesGlobalSkin() const { return m_skinChoice.UsesGlobal(); }

    // IGUIWindow
    /** Creates the native window inside `parent` and reports the skin's parse. */
    bool Create(IGUIWindow* parent) override;

    // ISkinWindow: the skin's objects go into the editor model, its controls' gestures into undo steps.
    void AttachEditNotifiers(IChangeState* control) override;
    IEditorModel* GetEditorModel() override { return &m_editorModel; }

    // CGUIMessageWindow
    IGUIWindowHandler* GetWindowHandler() override { return &m_windowHandler; }
    IGUIMouseHandler* GetMouseHandler() override { return &m_mouseHandler; }

private:
    /** The window table's timers as the timer source of the editor's timer multiplexer. */
    class CWindowTimerSource : public ITimerSource
    {
    public:
        explicit CWindowTimerSource(IGUIWindow& window) : m_window(window) {}
        void AddTimer(int32_t periodMs, IListener* listener) override;
        void RemoveTimer(IListener*& listener, bool deleteIt) override;

    private:
        IGUIWindow& m_window;
    };

    // Built before the editor model, which runs on them.
    CWindowTimerSource m_timerSource{*this};
    CGUITimer m_timer{&m_timerSource};

protected:
    // What a generation does its own way.
    /** Loads the skin file into this window, which is being created; true when the skin parsed. */
    virtual bool LoadSkin(const char* path) = 0;
    /** Takes the values of the built skin's objects that the editor keeps into `values`. */
    virtual void CaptureSkinState(ISerializable& values) = 0;
    /** Gives a skin just built (or restored) the kept `values`; its changes are not followed meanwhile. */
    virtual void ApplySkinState(const ISerializable& values) = 0;
    /** The record's version. Any thread. */
    int32_t GetRecordVersion() const override = 0;
    /** Writes the kept `values` as the record's values after "skinFile". Any thread. */
    bool WriteRecordState(IOutputArchive& archive, const ISerializable& values) const override = 0;
    /**
     * Reads the kept values of a record of this version into `values` (an
     * empty object of the factory's); false when the record holds none, so
     * that the values kept so far stay. Any thread.
     */
    bool ReadRecordState(IInputArchive& archive, int32_t version, ISerializable& values) const override = 0;
    /** Subscribes to what the new context offers (the context record is already copied). */
    virtual void BindContext() = 0;
    /** Lets go of what BindContext took. */
    virtual void UnbindContext() = 0;

    /** Where the skin's build leaves its lines until they are reported. */
    CMessageLog& GetMessageLog() { return m_log; }
    /** A watch that ends when the editor is deleted: a modal loop may let the host delete it. */
    CLivenessWatch WatchLife() const { return m_alive.Watch(); }
    /** Records an undo snapshot when the context has an undo history. */
    void TakeUndoSnapshot() override;
    /** The values kept of the skin (the last taken, or the last read). */
    const ISerializable& GetKeptValues() const { return m_record.GetKeptValues(); }
    /** A message box owned by `owner`'s native window; false when the editor was deleted meanwhile. */
    bool ShowMessage(IGUIWindow* owner, const char* text, const char* caption, unsigned int icon);

    /** The GUI thread's invoker of this window (stable; posting from any thread). */
    IInvoker* m_guiInvoker;
    CPluginContext m_context;
    CEditorModel m_editorModel;
    TMemberCallback<CPluginEditor> m_modelChangeCallback{this, &CPluginEditor::OnModelChanged};
    TMemberCallback<CPluginEditor> m_undoStepCallback{this, &CPluginEditor::TakeUndoSnapshot};
    /** The gestures of the skin's controls, each that changed something an undo step. */
    CEditGestures m_gestures{m_undoStepCallback};
    /** The context menu, to which each editor class adds its entries, and the product's pages. */
    CEditorCommands m_commands{*this, m_context, m_guiInvoker};

private:
    class CWindowHandler : public CGUIDefaultWindowHandler
    {
    public:
        explicit CWindowHandler(CPluginEditor& editor) : m_editor(editor) {}
        bool OnCreate(CGUICreateEvent& event) override { return m_editor.BuildSkin(event); }
        void OnDestroy(CGUIMessage& message) override { m_editor.OnDestroy(message); }

    private:
        CPluginEditor& m_editor;
    };
    class CMouseHandler : public CGUIMouseHandlerForwarder
    {
    public:
        CMouseHandler(CPluginEditor& editor, IGUIMouseHandler* delegate)
            : CGUIMouseHandlerForwarder(delegate), m_editor(editor)
        {
        }
        void OnRightClick(CGUIMouseButtonEvent&) override { m_editor.m_commands.PostMenu(); }

    private:
        CPluginEditor& m_editor;
    };

    bool BuildSkin(CGUICreateEvent& event);
    void OnDestroy(CGUIMessage& message);
    /** Deletes what the skin built, then lets go of the skin's model objects and fonts. */
    void UnloadSkin();
    /** Any thread: the model side or the editor model reports a change; it is told on the GUI thread. */
    void OnModelChanged();
    /** The snapshot of the record from the editor's own (none while a record waits to be taken). */
    void RefreshRecordSnapshot() override { m_record.Refresh(); }
    // IEditorRecordOwner
    bool HasSkinWindow() override { return IsCreated(); }
    void ReopenSkin() override;
    void GiveSkinValues(const ISerializable& values) override;
    void TakeSkinValues(ISerializable& values) override;

    CLiveness m_alive;
    const SEditorRules m_editorRules;
    CSkinChoice m_skinChoice{*this, *this, m_context, m_alive, m_editorRules.language};
    CEditorRecordExchange m_record;
    /** The last skin built and its size; the last declared size read. */
    CTextString m_builtPath;
    SGUISize m_builtSize;
    CTextString m_declaredPath;
    SGUISize m_declaredSize;
    CMessageLog m_log;
    CListenerList m_changeNotifier;
    /** A skin is built and its values are followed (from a successful build to the unload). */
    bool m_skinBuilt = false;
    CWindowHandler m_windowHandler{*this};
    CMouseHandler m_mouseHandler;
    CSettledSize m_settledSize{*this};
};
