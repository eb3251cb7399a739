/*
 * Stands in for the editor window and keeps what a skin passes to it in public fields for tests to
 * read. Windows and the background arrive as raw pointers and are owned from then on, whereas edit
 * notifiers are only pointed at. The destructor clears the widgets before it releases the fonts.
 */
#pragma once

// What the skin tests of every generation build their skins into (never
// linked into a deliverable).

#include "gui/skin/ISkinWindow.h"
#include "gui/window/CGUIMessageWindow.h"
#include "params/CEditorModel.h"

#include <memory>
#include <string>
#include <vector>

/** The editor's part for the skin: it records what the skin tells it and owns what the skin built. */
class CTestSkinWindow : public CGUIChildWindow, public ISkinWindow
{
public:
    ~CTestSkinWindow() override;

    // Null is stored as "(none)", which a test can tell from an empty text and from the initial
    // "-" of a setter not called.
    void SetAuthor(const char* text) override { author = text != nullptr ? text : "(none)"; }
    void SetComment(const char* text) override { comment = text != nullptr ? text : "(none)"; }
    void SetLanguageVersion(const char* text) override
    {
        languageVersion = text != nullptr ? text : "(none)";
    }
    void SetEngineVersion(const char* text) override { engineVersion = text != nullptr ? text : "(none)"; }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    void SetPresetsExport(bool shown) override { presetsExport = shown; }
    // Replaces and deletes the previous drawable.
    void SetBackground(IGUIDrawableElement* drawable) override { background.reset(drawable); }
    void SetSkinOpacity(float value) override { opacity = value; }
    float GetSkinOpacity() override { return opacity; }
    // Every entry is released once by the destructor, so a path added twice is released twice.
    void AddFontFile(const char* path) override { fonts.emplace_back(path); }
    void AddOwnedObject(IGUIWindow* object) override { owned.emplace_back(object); }
    void AttachEditNotifiers(IChangeState* control) override { editNotifiers.push_back(control); }
    IEditorModel* GetEditorModel() override { return &model; }
    IGUIDrawableElement* GetBackgroundDrawable() override { return background.get(); }

    // Declared before the owned objects, so it is destroyed after them.
    CEditorModel model;
    std::string author = "-";
    std::string comment = "-";
    std::string languageVersion = "-";
    std::string engineVersion = "-";
    bool showInfo = false;
    bool showWarnings = false;
    bool presetsExport = false;
    float opacity = 1.0f;
    std::unique_ptr<IGUIDrawableElement> background;
    std::vector<std::string> fonts;
    std::vector<IChangeState*> editNotifiers;
    std::vector<std::unique_ptr<IGUIWindow>> owned;
};
