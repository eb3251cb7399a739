#pragma once

#include "gui/draw/CFont.h"
#include "gui/draw/CImageBudget.h"
#include "gui/skin/SGenerationRules.h"
#include "gui/types/GUITypes.h"
#include "gui/window/IGUILayoutContainer.h"
#include "lang/TElementTable.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGUIResources;
class CGUITableLayout;
class CModelBuilder;
class CObjectRegistry;
class CXMLLanguageParser;
class ICommand;
class IGUIWindow;
class IMessageLog;
class ISkinWindow;

/**
 * Turns a skin document into the editor's widget tree while the parser
 * reads it. Every element of the SKIN language is a binder of the element
 * table it is given (one class per kind, elements/); the builder registers
 * the table on the parser and keeps what the binders share: the stacks that
 * mirror the open elements (inherited fonts and text colours, the layout
 * that receives the next item, the tables, the window that receives the
 * next widget) and the commands that run when the skin ends (the creation
 * of each widget's window inside its parent, in document order, once the
 * layout is known and every binding resolved).
 *
 * MODEL elements in a skin go to the model builder on the same parser,
 * whose registry also receives the objects the widgets publish and whose
 * pending links resolve the widgets' identifier bindings.
 *
 * One builder serves one parse on the GUI thread; its handlers stay
 * registered on the parser, which must not parse after the builder is gone.
 */
class CSkinBuilder
{
public:
    /** The engine's language version, shown with the skin's own. */
    static constexpr const char* kEngineVersion = "1.3.4";

    /**
     * Nothing is owned; the element table and the others outlive the builder. Resets the stacks and the
     * model builder, then registers the table's elements on the parser.
     */
    CSkinBuilder(IMessageLog* log, CXMLLanguageParser* parser, ISkinWindow* skinWindow,
                 CGUIResources* resources, CModelBuilder* modelBuilder,
                 const TElementTable<CSkinBuilder>& elements);
    CSkinBuilder(const CSkinBuilder&) = delete;
    CSkinBuilder& operator=(const CSkinBuilder&) = delete;
    /** Reset, then frees the commands of a parse that did not reach the SKIN end. */
    ~CSkinBuilder();

    /**
     * Closes every open element, deletes the root layout, seeds the style
     * stacks with the default font (the system's GUI font at weight 400,
     * without underline) and black, and resets the model builder.
     */
    void Reset();

    CXMLLanguageParser& GetParser() { return *m_parser; }
    IMessageLog* GetLog() const { return m_log; }
    CGUIResources& GetResources() { return *m_resources; }
    /** The decoded pixels the skin's pictures may take together; one budget per build. */
    CImageBudget& GetImageBudget() { return m_imageBudget; }
    /** True the first time a key is asked for in this build: each unusable file is told once. */
    bool FirstReportOf(const std::string& key) { return m_reported.insert(key).second; }
    ISkinWindow& GetSkinWindow() { return *m_skinWindow; }
    CModelBuilder& GetModelBuilder() { return *m_modelBuilder; }
    /**
     * The rules of the generation the skin is built for (the current one's at first); the model
     * builder takes its share of them at once.
     */
    void SetGenerationRules(const SGenerationRules& rules);
    const SGenerationRules& GetGenerationRules() const { return m_generationRules; }
    /** Where objects are found and published by identifier: the model builder's registry. */
    CObjectRegistry& GetRegistry();
    void Log(int32_t level, const char* text);
    /** The element being handled, as the parser reports it. */
    const char* GetElementName() const;

    // The inherited style: one font and one text colour per open element that pushed them.
    const CFont& GetFont() const { return *m_fonts.back(); }
    void PushFont(std::unique_ptr<CFont> font) { m_fonts.push_back(std::move(font)); }
    const SRGBColor& GetTextColor() const { return m_colors.back(); }
    void PushTextColor(const SRGBColor& color) { m_colors.push_back(color); }
    /** Pops the font and the text colour of one element (TABLE_ROW's end). */
    void PopStyle();

    /** The container that receives the next item; null when none is open. */
    IGUILayoutContainer* GetLayout() const { return m_layouts.empty() ? nullptr : m_layouts.back(); }
    /**
     * Adds an item to the open container, which owns it, and makes it the
     * open container. Without an open container the item is the root to
     * come. A table that has no row yet cannot take a cell: the item is
     * kept (not placed) until the build ends, silently.
     */
    void OpenLayout(IGUILayoutContainer* item, const LayoutPlacement& placement);
    /** The table that TABLE_ROW adds rows to; null when none is open. */
    CGUITableLayout* GetTable() const { return m_tables.empty() ? nullptr : m_tables.back(); }
    void PushTable(CGUITableLayout* table) { m_tables.push_back(table); }
    void PopTable();

    /** The window that receives the next widget: the innermost open widget, else the skin window. */
    IGUIWindow* GetParentWindow() const;
    void PushParentWindow(IGUIWindow* window) { m_parents.push_back(window); }
    void PopParentWindow();

    /**
     * The end of an element that pushed a style and a container: pops the
     * font, the text colour and the container; the outermost container
     * becomes the root layout.
     */
    void PopElementState();
    /** The end of a widget element: its window, then PopElementState. */
    void EndWidget();

    /** Takes a command that runs when the skin ends (RunPendingCommands). */
    void AddPendingCommand(ICommand* command);
    /** Runs and deletes every pending command in the order queued. */
    void RunPendingCommands();
    /** Lays the root layout out at the origin, which places every item, then deletes it. */
    void PlaceRootLayout();

    /** The tooltip elements' default font, made by them on first use and kept with the builder. */
    CFont* GetTooltipFont() const { return m_tooltipFont.get(); }
    void SetTooltipFont(std::unique_ptr<CFont> font) { m_tooltipFont = std::move(font); }

private:
    IMessageLog* m_log;
    CXMLLanguageParser* m_parser;
    ISkinWindow* m_skinWindow;
    CGUIResources* m_resources;
    CModelBuilder* m_modelBuilder;
    std::vector<std::unique_ptr<CFont>> m_fonts;
    std::vector<SRGBColor> m_colors;
    std::vector<IGUILayoutContainer*> m_layouts;
    std::vector<CGUITableLayout*> m_tables;
    std::vector<IGUIWindow*> m_parents;
    std::vector<std::unique_ptr<ICommand>> m_pendingCommands;
    /** Items that no table row could take: owned here, never placed. */
    std::vector<std::unique_ptr<IGUILayoutContainer>> m_unplaced;
    std::unique_ptr<IGUILayoutContainer> m_rootLayout;
    std::unique_ptr<CFont> m_tooltipFont;
    SGenerationRules m_generationRules;
    CImageBudget m_imageBudget;
    std::set<std::string> m_reported;
};
