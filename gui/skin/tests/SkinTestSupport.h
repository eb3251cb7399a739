#pragma once

// What the skin tests share: a skin window as the editor would be, a
// placeholder widget of fixed size bound through the common attributes, and
// a fixture that builds a skin from a text in memory on the headless
// backend.

#include "core/CMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/CSkinFonts.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SkinAttributes.h"
#include "gui/skin/SkinBindings.h"
#include "gui/skin/elements/SkinElementsRegistration.h"
#include "gui/window/CGUIMessageWindow.h"
#include "lang/IXMLAttributeList.h"
#include "params/CEditorModel.h"
#include "params/IParam.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/** The editor's part for the skin: it records what the skin tells it and owns what the skin built. */
class CTestSkinWindow : public CGUIChildWindow, public ISkinWindow
{
public:
    ~CTestSkinWindow() override
    {
        // Widgets first: their published objects let go of them as they go.
        owned.clear();
        for (const std::string& file : fonts)
        {
            CSkinFonts::Release(file.c_str());
        }
    }

    void SetAuthor(const char* text) override { author = text != nullptr ? text : "(none)"; }
    void SetComment(const char* text) override { comment = text != nullptr ? text : "(none)"; }
    void SetLanguageVersion(const char* text) override { languageVersion = text != nullptr ? text : "(none)"; }
    void SetEngineVersion(const char* text) override { engineVersion = text != nullptr ? text : "(none)"; }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    void SetBackground(IGUIDrawableElement* drawable) override { background.reset(drawable); }
    void SetSkinOpacity(float value) override { opacity = value; }
    float GetSkinOpacity() override { return opacity; }
    void AddFontFile(const char* path) override { fonts.emplace_back(path); }
    void AddOwnedObject(IGUIWindow* object) override { owned.emplace_back(object); }
    void AttachEditNotifiers(IChangeState* control) override { editNotifiers.push_back(control); }
    IEditorModel* GetEditorModel() override { return &model; }
    IGUIDrawableElement* GetBackgroundDrawable() override { return background.get(); }

    CEditorModel model;
    std::string author = "-";
    std::string comment = "-";
    std::string languageVersion = "-";
    std::string engineVersion = "-";
    bool showInfo = false;
    bool showWarnings = false;
    float opacity = 1.0f;
    std::unique_ptr<IGUIDrawableElement> background;
    std::vector<std::string> fonts;
    std::vector<IChangeState*> editNotifiers;
    std::vector<std::unique_ptr<IGUIWindow>> owned;
};

/** A widget of fixed size that only records what the skin gave it. */
class CPlaceholderWidget : public CGUIChildWindow
{
public:
    void SetParameter(IParam* bound) { parameter = bound; }

    std::string name;
    IParam* parameter = nullptr;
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
        const int32_t width = ReadSizeAttribute(attributes, "width");
        const int32_t height = ReadSizeAttribute(attributes, "height");
        const SGUISize size{width >= 0 ? width : 10, height >= 0 ? height : 10};
        widget->SetSize(size);
        PlaceWidget(builder, attributes, widget, size, false, false, true);
        m_made.push_back(widget);
    }
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override { builder.EndWidget(); }

private:
    std::vector<CPlaceholderWidget*>& m_made;
};

/**
 * Every test starts from a reset window manager with a host window and a
 * created skin window in it; Build parses a skin text standing for a file in
 * `Folder()` with the SKIN elements and PLACEHOLDER.
 */
class SkinTest : public ::testing::Test
{
protected:
    static LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void SetUp() override
    {
        headless::Reset();
        headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
        static bool registered = false;
        if (!registered)
        {
            WNDCLASSA wndClass{};
            wndClass.lpfnWndProc = &HostProcedure;
            wndClass.lpszClassName = "SkinTestHost";
            RegisterClassA(&wndClass);
            registered = true;
        }
        host = CreateWindowExA(0, "SkinTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        RegisterSkinElements(elements);
        elements.Add("PLACEHOLDER", new CPlaceholderElement(made));
        window = std::make_unique<CTestSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        made.clear();
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        headless::Reset();
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    const std::string& Folder() const { return folder; }

    /** Parses the skin text as the file "skin.xml" of the test's folder. */
    bool Build(const std::string& text)
    {
        CSkinParser parser(&log, window.get(), &resources, &elements);
        const std::string path = folder + "/skin.xml";
        return parser.ParseText(text.data(), text.size(), path.c_str());
    }

    /** The lines of the log at one level, in order. */
    std::vector<std::string> Lines(int32_t level) const
    {
        std::vector<std::string> lines;
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == level)
            {
                lines.emplace_back(line.text.GetText());
            }
        }
        return lines;
    }

    /** A parameter the skin's model published and kept (persistent), from the editor model's registry. */
    IParam* Published(const char* id) { return window->model.GetRegistry().GetParameter(id); }

    HWND host = nullptr;
    std::vector<std::string> failures;
    std::string folder;
    CMessageLog log;
    CGUIResources resources;
    std::vector<CPlaceholderWidget*> made;
    TElementTable<CSkinBuilder> elements;
    std::unique_ptr<CTestSkinWindow> window;
};
