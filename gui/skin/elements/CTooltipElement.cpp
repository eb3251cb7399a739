/*
 * Creates the two tooltip elements, one with fixed text and one showing a parameter's value. Both
 * set up the control, hand it to the skin window, read the shared look and timing, and then make
 * it the parent window for nested elements until their End. Attaching to the enclosing widget is
 * queued as a command, because that widget's window does not exist yet while the elements are
 * being read.
 */
#include "gui/skin/elements/CTooltipElement.h"

#include "core/ICommand.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/widgets/CParamTooltip.h"
#include "gui/widgets/CTooltip.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "params/IEditorModel.h"
#include "params/INonModifiableParam.h"
#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

#include <memory>

namespace
{
/** The tool receives the mouse moves that show the tip only when it is mouse-sensitive. */
void MakeToolMouseSensitive(CTooltipWindow& tooltip)
{
    // The control must exist and have at least one tool registered before its tool window is asked
    // for.
    if (tooltip.GetHandle() != nullptr && ::SendMessageA(tooltip.GetHandle(), TTM_GETTOOLCOUNT, 0, 0) != 0 &&
        tooltip.GetTool() != nullptr)
    {
        tooltip.GetTool()->SetMouseSensitive(true);
    }
}

/** Attaches the tooltip to the window of its element's parent once that window exists. */
class CAttachTooltipCommand : public ICommand
{
public:
    CAttachTooltipCommand(CTooltipWindow* tooltip, IGUIWindow* tool) : m_tooltip(tooltip), m_tool(tool) {}
    void Run() override
    {
        // Mouse sensitivity is set only after a successful attach, since before that the control
        // has no tool.
        if (m_tooltip->AttachToWindow(m_tool))
        {
            MakeToolMouseSensitive(*m_tooltip);
        }
    }

private:
    // Neither pointer is owned here, so both windows must still exist when the command runs.
    CTooltipWindow* m_tooltip;
    IGUIWindow* m_tool;
};

/** The font of the system's tooltips, as a native control shows it, made once per builder. */
const CFont& DefaultTooltipFont(CSkinBuilder& builder)
{
    if (builder.GetTooltipFont() == nullptr)
    {
        // A hidden tooltip is attached to the skin window just to read the font its native control
        // has. It is destroyed at the end of this block, so the builder gets a CFont object of its
        // own.
        CTooltip probe(CTooltipWindow::kPlainStyle);
        probe.SetVisible(false);
        probe.AttachToWindow(&builder.GetSkinWindow());
        builder.SetTooltipFont(std::make_unique<CFont>(static_cast<const IFont&>(probe.GetFont())));
    }
    return *builder.GetTooltipFont();
}

// Missing and unreadable values both give -1, while "500" gives 500.
int32_t ReadDelay(const IXMLAttributeList* attributes, const char* name)
{
    int32_t value = -1;
    return ReadIntegerAttribute(attributes, name, value) ? value : -1;
}

COLORREF ReadTipColor(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                      int systemColor)
{
    const DWORD system = ::GetSysColor(systemColor);
    // The system colour is split into channels to serve as the default, and the result is packed
    // again with RGB because a COLORREF holds red in its lowest byte.
    const SRGBColor color = ReadColorAttribute(
        builder, attributes, name, SRGBColor{GetRValue(system), GetGValue(system), GetBValue(system)});
    return RGB(color.red, color.green, color.blue);
}

int32_t ReadTipStyle(const IXMLAttributeList* attributes)
{
    // Any style other than "balloon" falls back to the plain one.
    return AttributeEquals(attributes, "tip_style", "balloon") ? CTooltipWindow::kBalloonStyle
                                                               : CTooltipWindow::kPlainStyle;
}

/** A tooltip takes no place in the layout: it is attached to its parent's window and opens itself. */
void OpenTooltip(CSkinBuilder& builder, CTooltipWindow* tooltip)
{
    IGUIWindow* parent = GetCurrentParentWindow(builder);
    // Directly under the skin window there is no widget to attach to, so no command is queued.
    if (parent != &builder.GetSkinWindow())
    {
        builder.AddPendingCommand(new CAttachTooltipCommand(tooltip, parent));
    }
    // Done in both cases, because End pops a parent window without knowing whether an attach was
    // queued.
    builder.PushParentWindow(tooltip);
}
} // namespace

void ReadTooltipAttributes(CSkinBuilder& builder, CTooltipWindow& tooltip,
                           const IXMLAttributeList* attributes)
{
    tooltip.SetTipColors(ReadTipColor(builder, attributes, "background_color", COLOR_INFOBK),
                         ReadTipColor(builder, attributes, "text_color", COLOR_INFOTEXT));
    const int32_t delay = ReadDelay(attributes, "delay_ms");
    // One attribute drives two delays: delay_ms "300" sets 300 both for the first tip and for
    // moving on to another tool.
    tooltip.SetDelayTime(TTDT_INITIAL, delay);
    tooltip.SetDelayTime(TTDT_RESHOW, delay);
    tooltip.SetDelayTime(TTDT_AUTOPOP, ReadDelay(attributes, "show_time_ms"));
    tooltip.SetShowOnClick(AttributeEquals(attributes, "show_on_click", "true"));
    // The element's font attributes go into a local font, so the builder's default stays unchanged
    // for the next tooltip.
    CFont font(static_cast<const IFont&>(DefaultTooltipFont(builder)));
    ReadFontAttributes(builder, attributes, font);
    tooltip.SetFont(font);
    // Start calls this before the attach is queued; CAttachTooltipCommand repeats the step once
    // the tool is there.
    MakeToolMouseSensitive(tooltip);
}

void CTooltipElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    auto* tooltip = new CTooltip(ReadTipStyle(attributes));
    builder.GetSkinWindow().AddOwnedObject(tooltip);
    ApplyWindowAttributes(builder, tooltip, attributes, true);
    tooltip->SetText(attributes->GetAttribute("text"));
    ReadTooltipAttributes(builder, *tooltip, attributes);
    OpenTooltip(builder, tooltip);
}

AttributeNames CTooltipElement::Attributes() const
{
    return JoinNames(
        {StyleAttributeNames(),
         WindowAttributeNames(),
         {"text", "tip_style", "background_color", "delay_ms", "show_time_ms", "show_on_click"}});
}

void CTooltipElement::End(CSkinBuilder& builder) const
{
    builder.PopParentWindow();
}

void CParamTooltipElement::Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const
{
    IParam* fallback = builder.GetSkinWindow().GetEditorModel()->GetFallbackParameter();
    // The formatter starts on the model's fallback parameter, or on null if that is not an
    // INonModifiableParam; the binding of param_id supplies the real one through SetParameter.
    auto* tooltip = new CParamTooltip(dynamic_cast<INonModifiableParam*>(fallback), ReadTipStyle(attributes));
    BindNonModifiableParameterAttribute(builder, attributes, &tooltip->GetFormatter(),
                                        &CParamTextFormatter::SetParameter);
    builder.GetSkinWindow().AddOwnedObject(tooltip);
    ApplyWindowAttributes(builder, tooltip, attributes, true);
    ReadTooltipAttributes(builder, *tooltip, attributes);
    // The generation's rules go in first so that the element's own format attributes are applied
    // on top of them.
    ApplyGenerationRules(builder.GetGenerationRules(), tooltip->GetFormatter());
    ReadValueFormatAttributes(builder, attributes, tooltip->GetFormatter());
    OpenTooltip(builder, tooltip);
}

AttributeNames CParamTooltipElement::Attributes() const
{
    return JoinNames(
        {StyleAttributeNames(),
         WindowAttributeNames(),
         ValueFormatAttributeNames(),
         {"param_id", "tip_style", "background_color", "delay_ms", "show_time_ms", "show_on_click"}});
}

void CParamTooltipElement::End(CSkinBuilder& builder) const
{
    builder.PopParentWindow();
}
