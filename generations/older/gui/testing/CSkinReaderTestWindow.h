/*
 * Stands in for an editor while a skin is read: the setters store what the skin reports in public
 * fields, where it can be inspected afterwards, and the window keeps the background, fonts and
 * objects handed to it. The destructor lets go of the owned objects before it releases the fonts.
 */
#pragma once

#include "gui/skin/ISkinWindow.h"
#include "gui/window/CGUIMessageWindow.h"
#include "params/CEditorModel.h"

#include <memory>
#include <string>
#include <vector>

/** A skin window as an editor would be one: it records what a skin tells it and owns what the skin built. */
class CSkinReaderTestWindow : public CGUIChildWindow, public ISkinWindow
{
public:
    ~CSkinReaderTestWindow() override;

    void SetAuthor(const char* text) override { author = Text(text); }
    void SetComment(const char* text) override { comment = Text(text); }
    void SetLanguageVersion(const char* text) override { languageVersion = Text(text); }
    void SetEngineVersion(const char* text) override { engineVersion = Text(text); }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    void SetPresetsExport(bool shown) override { presetsExport = shown; }
    void SetBackground(IGUIDrawableElement* drawable) override { background.reset(drawable); }
    void SetSkinOpacity(float value) override { opacity = value; }
    float GetSkinOpacity() override { return opacity; }
    /* One entry per call: a path added twice is released twice by the destructor. */
    void AddFontFile(const char* path) override { fonts.emplace_back(path); }
    void AddOwnedObject(IGUIWindow* object) override { owned.emplace_back(object); }
    void AttachEditNotifiers(IChangeState*) override {}
    IEditorModel* GetEditorModel() override { return &model; }
    IGUIDrawableElement* GetBackgroundDrawable() override { return background.get(); }

    /* Declared before the background and the owned objects, so it is destroyed after them. */
    CEditorModel model;
    /* The dash marks a setter that was not called, since a null argument is stored as "(none)" and
       an empty one as an empty string. */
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
    std::vector<std::unique_ptr<IGUIWindow>> owned;

private:
    static std::string Text(const char* text) { return text != nullptr ? text : "(none)"; }
};
