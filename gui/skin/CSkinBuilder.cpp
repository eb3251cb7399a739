/*
 * Element starts push fonts, text colours, containers, tables and parent windows onto stacks and
 * element ends pop them, so the back of each stack is what the next nested element inherits or is
 * placed in. A container passes from OpenLayout to the container around it or, when outermost,
 * through PopElementState to m_rootLayout. PlaceRootLayout and RunPendingCommands then use up the
 * root and the queued commands.
 */
#include "gui/skin/CSkinBuilder.h"

#include "core/ICommand.h"
#include "core/IMessageLog.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/window/CGUITableLayout.h"
#include "gui/window/IGUIWindow.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/model/CModelBuilder.h"
#include "platform/WinGdi.h"

#include <string>

CSkinBuilder::CSkinBuilder(IMessageLog* log, CXMLLanguageParser* parser, ISkinWindow* skinWindow,
                           CGUIResources* resources, CModelBuilder* modelBuilder,
                           const TElementTable<CSkinBuilder>& elements)
    : m_log(log), m_parser(parser), m_skinWindow(skinWindow), m_resources(resources),
      m_modelBuilder(modelBuilder)
{
    // The stacks must be seeded before a handler can run, because GetFont and GetTextColor read
    // the back without a test.
    Reset();
    elements.RegisterOn(*m_parser, *this);
}

void CSkinBuilder::SetGenerationRules(const SGenerationRules& rules)
{
    m_generationRules = rules;
    m_modelBuilder->SetEnabledAttribute(rules.enabledAttribute);
}

CSkinBuilder::~CSkinBuilder()
{
    // Reset leaves the pending commands and the tooltip font alone, so both are freed here, the
    // commands without being run. It also calls the model builder, which must still exist.
    Reset();
    m_tooltipFont.reset();
    m_pendingCommands.clear();
}

void CSkinBuilder::Reset()
{
    // Popped one by one, not cleared: with three containers open, two pops only drop pointers to
    // owned children, and the third hands the outermost to m_rootLayout, which is deleted below.
    // Clearing the stack would leak it.
    while (!m_layouts.empty())
    {
        PopElementState();
    }
    m_rootLayout.reset();
    m_unplaced.clear();
    m_fonts.clear();
    m_colors.clear();
    m_tables.clear();
    m_parents.clear();

    auto font = std::make_unique<CFont>();
    font->Attach(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    font->SetWeight(FW_NORMAL);
    font->SetUnderline(false);
    m_fonts.push_back(std::move(font));
    m_colors.push_back(SRGBColor{0, 0, 0});
    m_modelBuilder->Reset();
}

CObjectRegistry& CSkinBuilder::GetRegistry()
{
    return m_modelBuilder->GetRegistry();
}

void CSkinBuilder::Log(int32_t level, const char* text)
{
    if (m_log != nullptr)
    {
        m_log->Add(level, text, 0);
    }
}

const char* CSkinBuilder::GetElementName() const
{
    return m_parser->GetCurrentElement();
}

void CSkinBuilder::PopStyle()
{
    // The seeds of Reset stay: an unmatched end never empties the style.
    if (m_fonts.size() > 1)
    {
        m_fonts.pop_back();
    }
    if (m_colors.size() > 1)
    {
        m_colors.pop_back();
    }
}

void CSkinBuilder::OpenLayout(IGUILayoutContainer* item, const LayoutPlacement& placement)
{
    IGUILayoutContainer* open = GetLayout();
    if (open != nullptr)
    {
        auto* table = dynamic_cast<CGUITableLayout*>(open);
        if (table != nullptr && table->GetRowCount() == 0)
        {
            // A table drops (and deletes) a cell that comes before its first row; like every layout matter
            // it is silent.
            m_unplaced.emplace_back(item);
        }
        else
        {
            open->AddChild(item, placement, LayoutOwnership::Owned);
        }
    }
    // Pushed even when unplaced, so that the matching end pops this item and not the container
    // around it.
    m_layouts.push_back(item);
}

void CSkinBuilder::PopTable()
{
    if (!m_tables.empty())
    {
        m_tables.pop_back();
    }
}

IGUIWindow* CSkinBuilder::GetParentWindow() const
{
    // The skin window is never on the stack, so surplus pops cannot remove it.
    return m_parents.empty() ? static_cast<IGUIWindow*>(m_skinWindow) : m_parents.back();
}

void CSkinBuilder::PopParentWindow()
{
    if (!m_parents.empty())
    {
        m_parents.pop_back();
    }
}

void CSkinBuilder::PopElementState()
{
    PopStyle();
    if (m_layouts.empty())
    {
        return;
    }
    IGUILayoutContainer* closed = m_layouts.back();
    m_layouts.pop_back();
    // The outermost container is nobody's child: it is the root of the layout.
    if (m_layouts.empty() && closed != nullptr)
    {
        // A second outermost container replaces the first, which is deleted here.
        m_rootLayout.reset(closed);
    }
}

void CSkinBuilder::EndWidget()
{
    PopParentWindow();
    PopElementState();
}

void CSkinBuilder::AddPendingCommand(ICommand* command)
{
    m_pendingCommands.emplace_back(command);
}

void CSkinBuilder::RunPendingCommands()
{
    // Swapped out first, so a command that queues another while running does not disturb this
    // loop; the new one waits for the next call.
    std::vector<std::unique_ptr<ICommand>> commands;
    commands.swap(m_pendingCommands);
    for (auto& command : commands)
    {
        command->Run();
        command.reset();
    }
}

void CSkinBuilder::PlaceRootLayout()
{
    if (m_rootLayout != nullptr)
    {
        m_rootLayout->Update(SGUIPoint{0, 0});
        m_rootLayout.reset();
    }
    // Kept until now because m_layouts holds plain pointers to these items while their elements
    // are open.
    m_unplaced.clear();
}
