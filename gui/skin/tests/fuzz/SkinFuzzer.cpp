// A libFuzzer target over the skin builder's in-memory entry point, with the
// corpus of the bounded fuzz test as its dictionary of seeds. Built only
// with clang and SKIN_FUZZER=ON (see gui/skin/CMakeLists.txt); not a test.
//
//     gui_skin_fuzzer -max_total_time=600 [corpus folder]

#include "core/CMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/elements/SkinElementsRegistration.h"
#include "gui/skin/tests/SkinFuzzCorpus.h"
#include "gui/skin/tests/SkinTestWindow.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One set of fixtures serves the whole fuzzing run: the host window, the folder of files and the
// element table are made once, so an input pays only for its own skin window and parse.
struct SWorld
{
    SWorld()
    {
        headless::Reset();
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &HostProcedure;
        wndClass.lpszClassName = "SkinFuzzerHost";
        RegisterClassA(&wndClass);
        host = CreateWindowExA(0, "SkinFuzzerHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
        // mkdtemp replaces the trailing XXXXXX in place, so the string is passed as a writable
        // buffer and holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-fuzzer-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || !skin_fuzz::WriteFiles(pattern))
        {
            std::abort();
        }
        folder = pattern;
        RegisterSkinElements(elements);
        elements.Add("PLACEHOLDER", new CPlaceholderElement(made));
        elements.Add("PROBE", new CProbeElement(probe));
    }

    HWND host = nullptr;
    std::string folder;
    CGUIResources resources;
    // The elements registered above keep references to `made` and `probe`, so both are declared
    // before `elements` and are destroyed after it. `probe` stays empty, which makes PROBE do
    // nothing.
    std::vector<CPlaceholderWidget*> made;
    CProbeElement::Probe probe;
    TElementTable<CSkinBuilder> elements;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept until the process ends.
    static SWorld s_world;
    auto window = std::make_unique<CTestSkinWindow>();
    window->CreateChildWindow(s_world.host, true, false);
    {
        // This scope ends the parser and its log before the window they worked on is destroyed.
        CMessageLog log;
        CSkinParser parser(&log, window.get(), &s_world.resources, &s_world.elements);
        const std::string path = s_world.folder + "/skin.xml";
        parser.ParseText(reinterpret_cast<const char*>(data), size, path.c_str());
    }
    // These are plain pointers to widgets the window owns, so the list is emptied before the
    // window goes; otherwise the next input would start with dangling entries.
    s_world.made.clear();
    window.reset();
    s_world.resources.Purge(false);
    return 0;
}
