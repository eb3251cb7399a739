#pragma once

#include "gui/window/IGUIWindow.h"

class IChangeState;
class IEditorModel;
class IGUIDrawableElement;

/**
 * The window that hosts a skin: the skin builder and the element binders
 * hand it the skin's metadata, background, fonts and widgets; the editor
 * implements it. The skin's name reaches it through IGUIWindow::SetText.
 * GUI thread.
 */
class ISkinWindow : public virtual IGUIWindow
{
public:
    virtual void SetAuthor(const char* text) = 0;
    virtual void SetComment(const char* text) = 0;
    /** The skin's language_version, kept for the About box; no skin is refused for it. */
    virtual void SetLanguageVersion(const char* text) = 0;
    /** The skinning engine's version ("1.3.4"). */
    virtual void SetEngineVersion(const char* text) = 0;
    /** Whether the parse report shows info lines. */
    virtual void SetShowInfo(bool show) = 0;
    /** Whether the parse report shows warnings. */
    virtual void SetShowWarnings(bool show) = 0;
    /**
     * Whether the editor's menu offers "Export" (the earlier generations' show_presets_export); the
     * current generation's skins never set it.
     */
    virtual void SetPresetsExport(bool) {}
    /** The window's background; the window takes ownership. */
    virtual void SetBackground(IGUIDrawableElement* drawable) = 0;
    /**
     * The skin window's opacity, 0..1. Named apart from IGUIWindow::GetOpacity, the window's opacity
     * object, which a skin window has as well.
     */
    virtual void SetSkinOpacity(float opacity) = 0;
    virtual float GetSkinOpacity() = 0;
    /**
     * A font file the skin registered for this process (CSkinFonts::Acquire); the window releases it
     * (CSkinFonts::Release) when the skin is unloaded.
     */
    virtual void AddFontFile(const char* path) = 0;
    /** A widget built by an element; the window owns it and deletes it when the skin is unloaded. */
    virtual void AddOwnedObject(IGUIWindow* object) = 0;
    /** A control whose edit begin and end the window follows (its undo steps); not owned. */
    virtual void AttachEditNotifiers(IChangeState* control) = 0;
    /** The model the skin's own objects go into. */
    virtual IEditorModel* GetEditorModel() = 0;
};
