#pragma once

// A placeholder widget of fixed size bound through the common attributes,
// and a probe element: what the skin tests and the skin fuzzer build skins
// with, into the skin window of CTestSkinWindow.h.

#include "core/IListener.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/testing/CTestSkinWindow.h"
#include "gui/window/CGUIMessageWindow.h"
#include "lang/IXMLAttributeList.h"
#include "params/IParam.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/** Counts its notifications. */
class CCountingListener : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

/** A widget of fixed size that only records what the skin gave it. */
class CPlaceholderWidget : public CGUIChildWindow
{
public:
    void SetParameter(IParam* bound) { parameter = bound; }
    void SetOffscreenBuffer(int type) override
    {
        offscreenType = type;
        CGUIChildWindow::SetOffscreenBuffer(type);
    }

    std::string name;
    IParam* parameter = nullptr;
    int offscreenType = -1;
    int32_t fontHeight = 0;
    float fontEscapement = 0.0f;
    std::string fontFace;
    SRGBColor textColor;
};

/**
 * PLACEHOLDER: a widget as the widget elements make one: name, width and
 * height (10 by default) and a param_id binding of its own, then the common
 * window attributes and its placement at that fixed size.
 */
class CPlaceholderElement : public IElementBinder<CSkinBuilder>
{
public:
    explicit CPlaceholderElement(std::vector<CPlaceholderWidget*>& made) : m_made(made) {}
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override
    {
        PushElementStyle(builder, attributes);
        auto* widget = new CPlaceholderWidget;
        builder.GetSkinWindow().AddOwnedObject(widget);
        const char* name = attributes->GetAttribute("name");
        widget->name = name != nullptr ? name : "";
        widget->fontHeight = builder.GetFont().GetHeight();
        widget->fontEscapement = builder.GetFont().GetEscapement();
        widget->fontFace = builder.GetFont().GetFaceName();
        widget->textColor = builder.GetTextColor();
        if (attributes->GetAttribute("param_id") != nullptr)
        {
            BindParameterAttribute(builder, attributes, widget, &CPlaceholderWidget::SetParameter);
        }
        ApplyWindowAttributes(builder, widget, attributes, true);
        const int32_t width = ReadSizeAttribute(builder, attributes, "width");
        const int32_t height = ReadSizeAttribute(builder, attributes, "height");
        const SGUISize size{width >= 0 ? width : 10, height >= 0 ? height : 10};
        widget->SetSize(size);
        PlaceWidget(builder, attributes, widget, size, false, false, true);
        m_made.push_back(widget);
    }
    AttributeNames Attributes() const override
    {
        return JoinNames({StyleAttributeNames(),
                          WindowAttributeNames(),
                          WidgetLayoutAttributeNames(),
                          {"name", "param_id"}});
    }
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override { builder.EndWidget(); }

private:
    std::vector<CPlaceholderWidget*>& m_made;
};

/** PROBE: runs the test's function with the builder and the element's attributes, in the parse. */
class CProbeElement : public IElementBinder<CSkinBuilder>
{
public:
    typedef std::function<void(CSkinBuilder&, const IXMLAttributeList*)> Probe;
    explicit CProbeElement(Probe& probe) : m_probe(probe) {}
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override
    {
        if (m_probe)
        {
            m_probe(builder, attributes);
        }
    }
    /** Whatever the test's function reads. */
    AttributeNames Attributes() const override { return {"*"}; }

private:
    Probe& m_probe;
};
