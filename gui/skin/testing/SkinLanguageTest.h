#pragma once

// The fixture of the skin reader tests of a generation: a skin in the
// generation's language, built from a text standing for a file of a
// temporary folder, on the headless backend.

#include "core/CObjectRegistry.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/testing/SkinDisplayTest.h"
#include "gui/testing/DrawingTestSupport.h"
#include "lang/model/CRegistryEntry.h"
#include "params/IRefreshable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/** An object with a refresh period, as the editor's adapters of the plug-in's values are. */
class CRefreshableStandIn : public IRefreshable
{
public:
    void SetRefreshTime(int32_t ms) override { period = ms; }
    int32_t GetRefreshTime() const override { return period; }
    int32_t period = 50;
};

class SkinLanguageTest : public SkinDisplayTest
{
protected:
    void TearDown() override
    {
        parser.reset();
        SkinDisplayTest::TearDown();
    }

    /** A new skin window in the host, replacing the last one with everything it owns. */
    void NewWindow()
    {
        parser.reset();
        window.reset();
        window = std::make_unique<CTestSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
    }

    /** Writes a file of the test's folder. */
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    /** A plain grey BMP of the test's folder, or one whose pixel (x, y) is `colour`(x, y) (0xRRGGBB). */
    void WriteImage(const std::string& name, int width, int height,
                    const std::function<uint32_t(int, int)>& colour = {})
    {
        ASSERT_TRUE(drawing_test::WriteBmp24(
            folder + "/" + name, width, height, colour ? colour : [](int, int) { return 0x808080u; }));
    }

    /**
     * Parses the skin text in `language` as the file "skin.xml" of the test's folder, after `before`
     * has filled the skin's registry. The log keeps the parse's lines, and `refreshables` the objects
     * registered by Refreshable.
     */
    bool Build(const SSkinLanguage& language, const std::string& text,
               const std::function<void(CObjectRegistry&)>& before = {})
    {
        log.Clear();
        parser = std::make_unique<CSkinParser>(&log, window.get(), &resources, language);
        if (before)
        {
            before(parser->GetRegistry());
        }
        const std::string path = folder + "/skin.xml";
        return parser->ParseText(text.data(), text.size(), path.c_str());
    }

    /** Registers a refreshable stand-in under `id`; the fixture keeps it. */
    void Refreshable(CObjectRegistry& registry, const char* id)
    {
        auto* entry = new CRegistryEntry;
        entry->AddInterface(IRefreshable::INTERFACE_ID, static_cast<IRefreshable*>(&refreshables[id]));
        registry.Register(id, entry, true);
    }

    /** The widgets of the skin of kind W, in the order they were made. */
    template <class W> std::vector<W*> Widgets()
    {
        std::vector<W*> found;
        for (const auto& widget : window->owned)
        {
            if (auto* typed = dynamic_cast<W*>(widget.get()))
            {
                found.push_back(typed);
            }
        }
        return found;
    }

    /** The object the skin published under `id`, from the parse's registry (null when there is none). */
    IDynamicObject* Published(const char* id) { return parser->GetRegistry().Find(id); }

    std::map<std::string, CRefreshableStandIn> refreshables;
    /** The last parse's, kept with its registry until the next Build. */
    std::unique_ptr<CSkinParser> parser;
};
