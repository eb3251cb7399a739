#pragma once

#include "gui/skin/ISkinWindow.h"
#include "gui/window/CGUIMessageWindow.h"

#include <memory>
#include <string>
#include <vector>

/** What a skin says of itself (its SKIN element): read by the About box and the parse report. */
struct SSkinDescription
{
    /** The skin's name, which reaches the window as its text. */
    std::string name;
    std::string author;
    std::string comment;
    std::string languageVersion;
    std::string engineVersion;
    /** Whether the parse report shows info lines. */
    bool showInfo = false;
    /** Whether the parse report shows warnings. */
    bool showWarnings = true;
};

/**
 * The window a skin is built into, as the skin builder fills it through
 * ISkinWindow: it keeps what the skin says of itself as a value its owner
 * reads, shows the skin's background, fades the host's top-level window by
 * the skin's opacity, and holds the skin's fonts and the objects its
 * elements built until its owner lets go of them. The editor model and the
 * edit notifiers are the owner's. GUI thread.
 */
class CSkinWindow : public CGUIChildWindow, public ISkinWindow
{
public:
    CSkinWindow() = default;
    ~CSkinWindow() override;

    const SSkinDescription& GetSkinDescription() const { return m_description; }
    const std::string& GetSkinName() const { return m_description.name; }
    /** The stored opacity, whatever the host window does with it. */
    float GetOpacityValue() const { return m_opacity; }

    // IGUIWindow: the text is the skin's name; no native window text is set.
    void SetText(const char* text) override;
    const char* GetText() override { return m_description.name.c_str(); }

    // ISkinWindow
    void SetAuthor(const char* text) override;
    void SetComment(const char* text) override;
    void SetLanguageVersion(const char* text) override;
    void SetEngineVersion(const char* text) override;
    void SetShowInfo(bool show) override { m_description.showInfo = show; }
    void SetShowWarnings(bool show) override { m_description.showWarnings = show; }
    void SetBackground(IGUIDrawableElement* drawable) override;
    /**
     * Stores the opacity and marks the host's top-level window layered
     * below full opacity (alpha = opacity * 220 + 35.5, truncated). The host's
     * window is not composited here: only the value and the style are kept.
     */
    void SetSkinOpacity(float opacity) override;
    /** The stored opacity while the top-level window is layered, else 1. */
    float GetSkinOpacity() override;
    void AddFontFile(const char* path) override;
    void AddOwnedObject(IGUIWindow* object) override;

    // CGUIMessageWindow
    IGUIDrawableElement* GetBackgroundDrawable() override { return m_background.get(); }

protected:
    /**
     * A skin is being built into the window: the layered style of the host's top-level window is noted, to
     * be given back when the window goes, and the opacity is 1 until the skin says otherwise.
     */
    void NoteHostLayering();
    /** Gives the host's top-level window back the layered style noted when the skin was built. */
    void RestoreHostLayering();
    /** Deletes the objects the skin's elements built, the newest first (children before their windows). */
    void DeleteSkinObjects();
    /** Releases the fonts the skin registered for the process. */
    void ReleaseSkinFonts();
    /** Deletes the background, and with it its share of the decoded pictures. */
    void DeleteBackground() { m_background.reset(); }

private:
    void SetTopLevelLayered(bool layered);

    SSkinDescription m_description;
    std::vector<IGUIWindow*> m_ownedObjects;
    std::vector<std::string> m_fontFiles;
    std::unique_ptr<IGUIDrawableElement> m_background;
    float m_opacity = 1.0f;
    bool m_wasLayered = false;
};
