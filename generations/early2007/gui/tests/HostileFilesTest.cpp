// The editors of every generation over the files a user can be handed: a
// downloaded skin (in the generation's own skin language), a damaged
// preferences file, a session from elsewhere. Every case ends with the
// editor open on its skin or on a fall-back, with a message naming what was
// wrong, no message box larger than the screen, and the whole table within
// 256 MB of heap at its peak: counted by this program's operator new (every
// object and decoding buffer: the bytes, where the audio thread's
// CAllocationScope counts calls) and sampled from the allocator once each
// editor is open (the pictures' and windows' pixels), in ways that hold
// under the sanitizers.

#include "generations/early2007/gui/CPluginEditor.h"
#include "generations/older/gui/CPluginEditor.h"
#include "gui/editor/testing/EditorTestSupport.h"

#include "gui/draw/CGUIResources.h"
#include "gui/editor/PresetFiles.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator answers for every allocation, freed memory held back for checks aside.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
/** What the allocator holds for the program, pixels included. */
int64_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

std::atomic<int64_t> s_liveBytes{0};
std::atomic<int64_t> s_peakBytes{0};

void Count(int64_t delta)
{
    const int64_t live = s_liveBytes.fetch_add(delta) + delta;
    int64_t peak = s_peakBytes.load();
    while (live > peak && !s_peakBytes.compare_exchange_weak(peak, live))
    {
    }
}

void* Allocate(std::size_t size)
{
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    Count(static_cast<int64_t>(malloc_usable_size(memory)));
    return memory;
}

void Release(void* memory) noexcept
{
    if (memory != nullptr)
    {
        Count(-static_cast<int64_t>(malloc_usable_size(memory)));
        std::free(memory);
    }
}
} // namespace

// The heap of this program, as the table's peak is measured.
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept
{
    Release(memory);
}
void operator delete[](void* memory) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    Release(memory);
}

namespace
{
using namespace editor_test;

constexpr int64_t kMiB = int64_t{1} << 20;

/** A skin named `name` of `body` with a knob on input 1 (whose strip is the fixture's knob.bmp). */
std::string Skin(const std::string& name, const std::string& body, const std::string& attributes = "")
{
    return "<SKIN name=\"" + name + "\" " + attributes +
           "><IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/>" + body +
           "</SKIN>";
}

/** What the host's user answers, in order. */
struct SAnswer
{
    enum EKind
    {
        Button,
        FileCancel,
        FileAnswer,
    } kind;
    int button = IDOK;
    std::string path;
};

const SAnswer kOK{SAnswer::Button, IDOK, ""};
const SAnswer kCancelChooser{SAnswer::FileCancel, 0, ""};

/** The editors whose skin languages the table is read in, as bits. */
enum EDialect : uint32_t
{
    Current = 1u << 0,
    Early2007 = 1u << 1,
    Older = 1u << 2,
    EveryDialect = Current | Early2007 | Older,
};

struct SDialect
{
    const char* name;
    EDialect dialect;
    /** The generation's editor; null for the current one. */
    std::function<std::unique_ptr<CPluginEditor>()> make;
};

const SDialect kDialects[] = {
    {"current", Current, [] { return std::unique_ptr<CPluginEditor>(); }},
    {"early2007", Early2007, [] { return std::make_unique<early2007::CPluginEditor>(); }},
    {"older", Older, [] { return std::make_unique<older::CPluginEditor>(); }},
};

struct SHostileCase
{
    std::string name;
    /** Puts the case's files in place and sets the instance up. */
    std::function<void(class HostileFilesTest&)> prepare;
    /** The answers while the editor opens. */
    std::vector<SAnswer> answers;
    /** The skin the editor shows in the end. */
    const char* skin;
    /** What a message box says of the case; empty where the case is only of cost. */
    std::string said;
    /** What the host's user does next, with its answers. */
    std::function<void(class HostileFilesTest&)> then = nullptr;
    std::vector<SAnswer> thenAnswers = {};
    /** The dialects whose skin language has what the case is made of. */
    uint32_t dialects = EveryDialect;
};

/** The case, for the dialects given only. */
SHostileCase Only(uint32_t dialects, SHostileCase c)
{
    c.dialects = dialects;
    return c;
}

class HostileFilesTest : public PluginEditorFixture, public ::testing::WithParamInterface<SDialect>
{
public:
    using PluginEditorFixture::context;
    using PluginEditorFixture::data;
    using PluginEditorFixture::Editor;
    using PluginEditorFixture::global;
    using PluginEditorFixture::SkinPath;
    using PluginEditorFixture::WriteSkin;

    /** The fixture's state again: a fresh display and host window, the global skin as at the start. */
    void Restart()
    {
        gui.reset();
        headless::Reset();
        headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
        hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
        std::error_code ignored;
        std::filesystem::remove_all(paths->GetGlobalPrefsPath(), ignored);
        global->SetSkinFile(SkinPath("global.xml").c_str());
        WriteSkin("global.xml", KnobSkin("Global", 160, 100));
    }
    void Answer(const std::vector<SAnswer>& answers)
    {
        for (const SAnswer& answer : answers)
        {
            switch (answer.kind)
            {
            case SAnswer::Button:
                headless::ScriptMessageBoxButton(answer.button);
                break;
            case SAnswer::FileCancel:
                headless::ScriptFileDialogCancel();
                break;
            case SAnswer::FileAnswer:
                headless::ScriptFileDialogAnswer(answer.path);
                break;
            }
        }
    }
    /** A skin of this name's text, as the global skin. */
    void UseGlobalSkin(const std::string& text) { WriteSkin("global.xml", text); }
    /** The instance's record names this skin of its own, as a chunk or a preset from elsewhere would. */
    void UsePresetSkin(const std::string& path)
    {
        gui = MakeGUI();
        state.gui = gui.get();
        gui->SetContext(&context);
        auto record = std::make_unique<CXMLArchive>("GUI");
        record->WriteInt("version", 2);
        record->WriteBool("useDefault", false);
        record->WriteString("skinFile", path.c_str());
        gui->Read(*record);
    }
    void Open()
    {
        if (gui == nullptr)
        {
            OpenGUI(true, GetParam().make());
            return;
        }
        gui->Open(hostWindow);
        gui->SetVisible(true);
        headless::PumpUntilIdle();
    }
    std::string Prefs() const { return paths->GetGlobalPrefsPath(); }

private:
    std::unique_ptr<CPluginGUI> MakeGUI() const
    {
        std::unique_ptr<CPluginEditor> editor = GetParam().make();
        return editor != nullptr ? std::make_unique<CPluginGUI>(std::move(editor))
                                 : std::make_unique<CPluginGUI>();
    }
};

/** The chain's answers when a preset's own skin fails: its report, the error, the chooser, the global skin.
 */
const std::vector<SAnswer> kPresetSkinRefused = {kOK, kOK, kCancelChooser, kOK};
/** The same when the global skin fails: the factory skin takes over. */
const std::vector<SAnswer> kGlobalSkinRefused = {kOK, kOK, kCancelChooser};

/** A file of `size` bytes: a skin of small elements, or of blanks past the cap. */
void WriteLargeSkin(const std::string& path, int64_t size, bool elements)
{
    std::ofstream file(path, std::ios::binary);
    file << "<SKIN name=\"Large\">";
    std::string block;
    for (int i = 0; i < 4096 / 7; ++i)
    {
        block += elements ? "<ROW/> " : "       ";
    }
    for (int64_t written = 0; written + static_cast<int64_t>(block.size()) < size;
         written += static_cast<int64_t>(block.size()))
    {
        file << block;
    }
    file << "</SKIN>";
}

using T = HostileFilesTest;

/** The preferences file's place taken by a FIFO, a folder or a device: saving them fails and says so. */
SHostileCase PrefsTakenBy(const char* kind)
{
    return {kind,
            [kind](T& t)
            {
                const std::string prefs = t.Prefs();
                if (std::string(kind) == "FIFO")
                {
                    mkfifo(prefs.c_str(), 0600);
                }
                else if (std::string(kind) == "folder")
                {
                    std::filesystem::create_directories(prefs);
                }
                else
                {
                    std::filesystem::create_symlink("/dev/null", prefs);
                }
            },
            {kOK},
            "Global",
            "Could not save the global preferences: '"};
}

/** A preset saved over a FIFO or a device, after the user confirms the overwrite. */
SHostileCase PresetSavedOver(const char* target)
{
    return {target,
            [target](T& t)
            {
                const std::string path = t.data + "/" + target;
                if (std::string(target) == "fifo.preset")
                {
                    mkfifo(path.c_str(), 0600);
                }
                else
                {
                    std::filesystem::create_symlink("/dev/null", path);
                }
            },
            {},
            "Global",
            "' is not a regular file.",
            [](T& t) { SavePreset(t.Editor(), t.context); },
            {{SAnswer::FileAnswer, 0, ""}, {SAnswer::Button, IDYES, ""}, kOK}};
}

/**
 * Definitions, each naming the one before as its base: the chain is cut at 32 as it is defined (an error:
 * the skin is refused), and the longer files stop at the element limit.
 */
SHostileCase DefinitionChain(int count)
{
    return {"a chain of " + std::to_string(count) + " definitions",
            [count](T& t)
            {
                std::string chain = R"(<DEFINE><D1 base_type="TEXT" value="x"/>)";
                for (int i = 2; i <= count; ++i)
                {
                    chain += "<D" + std::to_string(i) + " base_type=\"D" + std::to_string(i - 1) + "\"/>";
                }
                t.UseGlobalSkin(Skin("Chain", chain + "</DEFINE><D" + std::to_string(count) + "/>"));
            },
            kGlobalSkinRefused, "Factory",
            "D33: base_type chains nested more than 32 levels deep; definition ignored"};
}

/** The 16 MB cursor, shown by `elements` texts. */
SHostileCase HugeCursor(int elements)
{
    return {elements == 1 ? "a 16 MB cursor" : "a 16 MB cursor for 8 elements",
            [elements](T& t)
            {
                drawing_test::WriteCursor(t.SkinPath("huge.cur"), 8192, 8000);
                std::string texts;
                for (int i = 0; i < elements; ++i)
                {
                    texts += R"(<TEXT value="x" cursor="huge.cur"/>)";
                }
                t.UseGlobalSkin(Skin("Cursor", "<ROW>" + texts + "</ROW>"));
            },
            {kOK},
            "Cursor",
            "TEXT, 'huge.cur': the skin's images would take more than 64 MiB; cursor not loaded"};
}

SHostileCase TextColour(const char* colour)
{
    return {std::string("text colour '") + colour + "'",
            [colour](T& t) {
                t.UseGlobalSkin(
                    Skin("Colour", std::string(R"(<TEXT value="x" text_color=")") + colour + "\"/>"));
            },
            {kOK},
            "Colour",
            std::string("TEXT, text_color '") + colour + "': not a colour of the form #RRGGBB"};
}

SHostileCase FontHeight(const char* height)
{
    return {std::string("font height ") + height,
            [height](T& t) {
                t.UseGlobalSkin(
                    Skin("Font", R"(<TEXT value="x"/>)", std::string(R"(font_height=")") + height + "\""));
            },
            {kOK},
            "Font",
            std::string("SKIN, font_height '") + height + "': out of range, using " +
                (height[0] == '-' ? "-512" : "512")};
}

/** A nine-piece panel whose width and height are `size`; `said` is what the language tells of it. */
SHostileCase Panel(const std::string& size, const char* said)
{
    return {"a panel of size " + size,
            [size](T& t)
            {
                for (const char* piece : {"_top_left", "_top", "_top_right", "_left", "_center", "_right",
                                          "_bottom_left", "_bottom", "_bottom_right"})
                {
                    drawing_test::WriteBmp24(t.SkinPath(std::string("panel") + piece + ".bmp"), 8, 8,
                                             [](int, int) { return 0x232932u; });
                }
                t.UseGlobalSkin(Skin("Panel", R"(<ROW width="300" height="200"><IMAGE_GROUP_BOX )"
                                              R"(image="panel.bmp" width=")" +
                                                  size + "\" height=\"" + size +
                                                  R"("><TEXT value="x"/></IMAGE_GROUP_BOX></ROW>)"));
            },
            said[0] != '\0' ? std::vector<SAnswer>{kOK} : std::vector<SAnswer>{}, "Panel", said};
}

/** Files the editor writes, where something else stands. */
const std::vector<SHostileCase> kWrittenFiles = {
    PrefsTakenBy("FIFO"),           PrefsTakenBy("folder"),           PrefsTakenBy("device"),
    PresetSavedOver("fifo.preset"), PresetSavedOver("device.preset"),
};

const std::vector<SHostileCase> kPictures = {
    {"lying BMP",
     [](T& t)
     {
         drawing_test::WriteRleBmp(t.SkinPath("lying.bmp"), 8192, 8192);
         t.UseGlobalSkin(Skin("Lying", R"(<IMAGE image="lying.bmp"/>)"));
     },
     {kOK},
     "Lying",
     "IMAGE, 'lying.bmp': the skin's images would take more than 64 MiB"},
    {"many huge BMPs",
     [](T& t)
     {
         std::string images;
         for (int i = 0; i < 8; ++i)
         {
             const std::string name = "huge" + std::to_string(i) + ".bmp";
             drawing_test::WriteRleBmp(t.SkinPath(name), 2048, 2048);
             images += "<IMAGE image=\"" + name + "\"/>";
         }
         t.UseGlobalSkin(Skin("Huge", "<LAYER_STACK>" + images + "</LAYER_STACK>"));
     },
     {kOK},
     "Huge",
     "IMAGE, 'huge4.bmp': the skin's images would take more than 64 MiB"},
    {"PNG",
     [](T& t)
     {
         std::ofstream(t.SkinPath("knob.png"), std::ios::binary) << "\x89PNG\r\n\x1A\nrest";
         t.UseGlobalSkin(Skin("PNG", R"(<IMAGE_PARAM_KNOB param_id="input1" image="knob.png"/>)"));
     },
     {kOK},
     "PNG",
     "'knob.png': PNG images are not supported, only BMP files"},
    {"truncated image",
     [](T& t)
     {
         std::filesystem::copy_file(t.SkinPath("knob.bmp"), t.SkinPath("cut.bmp"));
         std::filesystem::resize_file(t.SkinPath("cut.bmp"), 200);
         t.UseGlobalSkin(Skin("Cut", R"(<IMAGE_PARAM_KNOB param_id="input1" image="cut.bmp"/>)"));
     },
     {kOK},
     "Cut",
     "'cut.bmp': corrupt or truncated BMP file"},
    {"missing image",
     [](T& t)
     { t.UseGlobalSkin(Skin("Missing", R"(<IMAGE_PARAM_KNOB param_id="input1" image="gone.bmp"/>)")); },
     {kOK},
     "Missing",
     "'gone.bmp': image file not found"},
};

/** Sizes, margins and counts. */
const std::vector<SHostileCase> kSizes = {
    {"absurd skin size",
     [](T& t) { t.UseGlobalSkin(Skin("Absurd", "", R"(width="1e9" height="1e4")")); },
     {kOK},
     "Absurd",
     "SKIN, width '1e9': out of range, using 1920"},
    // The older language has no margin, only h_margin and v_margin.
    Only(Current | Early2007,
         {"huge negative margin",
          [](T& t)
          { t.UseGlobalSkin(Skin("Margin", R"(<COLUMN margin="-2147483648"><TEXT value="x"/></COLUMN>)")); },
          {kOK},
          "Margin",
          "COLUMN, margin '-2147483648': out of range, using 0"}),
    {"element of 40000 pixels",
     [](T& t) { t.UseGlobalSkin(Skin("Wide", R"(<TEXT value="x" width="40000" height="10"/>)")); },
     {kOK},
     "Wide",
     "TEXT, width '40000': out of range, using 1920"},
    {"images count not a number",
     [](T& t)
     {
         t.UseGlobalSkin(
             Skin("Count", R"(<IMAGE_PARAM_KNOB param_id="input2" image="knob.bmp" images_count="nan"/>)"));
     },
     {kOK},
     "Count",
     "images_count 'nan' : Not a number. Using 2."},
    // The older language has no GRID.
    Only(Current | Early2007,
         {"densest grid",
          [](T& t)
          {
              t.UseGlobalSkin(Skin("Grid", R"(<PARAM id="g" name="G" min="0" max="1"/>)"
                                           R"(<GRID x_param_info_id="g.info" y_param_info_id="g.info")"
                                           R"( x_positions_count="99999999" y_positions_count="1048576")"
                                           R"( x_subdiv_count="100000" y_subdiv_count="1024")"
                                           R"( width="800" height="400"/>)"));
          },
          {kOK},
          "Grid",
          "GRID, x_subdiv_count '100000': out of range, using 1024"}),
    {"inverted slider",
     [](T& t)
     {
         drawing_test::WriteBmp24(t.SkinPath("bar.bmp"), 10, 20, [](int, int) { return 0x404040u; });
         drawing_test::WriteBmp24(t.SkinPath("thumb.bmp"), 10, 4, [](int, int) { return 0xC0C0C0u; });
         t.UseGlobalSkin(Skin("Slider",
                              R"(<IMAGE_PARAM_SLIDER param_id="input2" image="bar.bmp")"
                              R"( thumb_image="thumb.bmp" margin_before="15" margin_after="15"/>)"));
     },
     {kOK},
     "Slider",
     "leave no pixel of the 20-pixel bar; using the whole bar"},
    // The older language has no scale.
    Only(Current | Early2007,
         {"log scale from 0",
          [](T& t)
          {
              t.UseGlobalSkin(Skin(
                  "Log",
                  R"(<IMAGE_PARAM_KNOB param_id="input2" image="knob.bmp" images_count="16" scale="log"/>)"));
          },
          {kOK},
          "Log",
          "touches or crosses 0; using a linear scale"}),
    {"NaN offset",
     [](T& t)
     {
         t.UseGlobalSkin(Skin(
             "Offset",
             R"(<IMAGE_PARAM_KNOB param_id="input2" image="knob.bmp" images_count="16" offset="nan"/>)"));
     },
     {kOK},
     "Offset",
     "offset 'nan': out of range, using 0"},
};

const std::vector<SHostileCase> kLongTexts = {
    {"long skin name",
     [](T& t) { t.UseGlobalSkin(Skin(std::string(10000, 'N'), "")); },
     {},
     nullptr,
     std::string(200, 'N'),
     [](T& t) { t.Editor().ShowAbout(); },
     {kOK}},
    // The older language has no IMAGE_PARAM_TOGGLE_SWITCH.
    Only(Current | Early2007, {"200 unknown links",
                               [](T& t)
                               {
                                   std::string links;
                                   for (int i = 0; i < 200; ++i)
                                   {
                                       links += "<IMAGE_PARAM_TOGGLE_SWITCH param_id=\"nothing" +
                                                std::to_string(i) + "\"/>";
                                   }
                                   t.UseGlobalSkin(Skin("Links", "<LAYER_STACK>" + links + "</LAYER_STACK>"));
                               },
                               kGlobalSkinRefused, "Factory", "\n\xE2\x80\xA6 and "}),
};

const std::vector<SHostileCase> kLargeDocuments = {
    {"15 MB skin of small elements", [](T& t) { WriteLargeSkin(t.SkinPath("global.xml"), 15 * kMiB, true); },
     kGlobalSkinRefused, "Factory", "Element limit reached: the skin holds more than 10000 elements"},
    {"17 MB skin", [](T& t) { WriteLargeSkin(t.SkinPath("global.xml"), 17 * kMiB, false); },
     kGlobalSkinRefused, "Factory", "Skin file too large (17 MB, the limit is 16 MB)"},
    {"15 MB preferences",
     [](T& t)
     {
         std::ofstream file(t.Prefs(), std::ios::binary);
         file << "<GlobalSettings><skinFile>" << t.SkinPath("other.xml") << "</skinFile>";
         std::string block;
         for (int i = 0; i < 1024; ++i)
         {
             block += "<a/>";
         }
         for (int i = 0; i < 15 * 1024 / 4; ++i)
         {
             file << block;
         }
         file << "</GlobalSettings>";
         file.close();
         // Refused before it is parsed: the factory skin stays the global one, and the file
         // is kept beside the new one.
         EXPECT_FALSE(t.global->Load());
     },
     {kOK},
     "Factory",
     "' could not be read, so the factory settings were used."},
};

/** Skin paths from a chunk or a preset. */
const std::vector<SHostileCase> kPresetSkinPaths = {
    {"preset skin path to a FIFO",
     [](T& t)
     {
         mkfifo((t.data + "/fifo.xml").c_str(), 0600);
         t.UsePresetSkin(t.data + "/fifo.xml");
     },
     kPresetSkinRefused, "Global", "fifo.xml': not a regular file; a skin is an XML file"},
    {"preset skin path to a device", [](T& t) { t.UsePresetSkin("/dev/zero"); }, kPresetSkinRefused, "Global",
     "'/dev/zero': not a regular file; a skin is an XML file"},
    {"preset skin path to a folder",
     [](T& t)
     {
         std::filesystem::create_directories(t.data + "/folder.xml");
         t.UsePresetSkin(t.data + "/folder.xml");
     },
     kPresetSkinRefused, "Global", "folder.xml': not a regular file; a skin is an XML file"},
    {"preset skin path to another file", [](T& t) { t.UsePresetSkin("/etc/hostname"); }, kPresetSkinRefused,
     "Global", "a skin file's name ends in .xml"},
    {"preset skin path to a 17 MB file",
     [](T& t)
     {
         WriteLargeSkin(t.data + "/big.xml", 17 * kMiB, false);
         t.UsePresetSkin(t.data + "/big.xml");
     },
     kPresetSkinRefused, "Global", "Skin file too large (17 MB, the limit is 16 MB)"},
};

const std::vector<SHostileCase> kNestingAndWidgets = {
    {"nesting over included files",
     [](T& t)
     {
         const auto nested = [](int levels, const std::string& inside)
         {
             std::string text;
             for (int i = 0; i < levels; ++i)
             {
                 text += "<COLUMN>";
             }
             text += inside;
             for (int i = 0; i < levels; ++i)
             {
                 text += "</COLUMN>";
             }
             return text;
         };
         t.WriteSkin("part1.xml", nested(100, R"(<INCLUDE file="part2.xml"/>)"));
         t.WriteSkin("part2.xml", nested(100, R"(<INCLUDE file="part3.xml"/>)"));
         t.WriteSkin("part3.xml", nested(100, "<TEXT value=\"deep\"/>"));
         t.UseGlobalSkin(Skin("Deep", R"(<INCLUDE file="part1.xml"/>)"));
     },
     kGlobalSkinRefused, "Factory", "Nesting limit reached: elements nested more than 256 levels deep"},
    {"frames named one file each",
     [](T& t)
     {
         drawing_test::WriteBmp24(t.SkinPath("b0.bmp"), 8, 8, [](int, int) { return 0x808080u; });
         t.UseGlobalSkin(Skin("Frames", R"(<IMAGE_PARAM_BUTTON param_id="input2" image="b.bmp")"
                                        R"( images_count="1024" file_mode="multiple"/>)"));
     },
     {kOK},
     "Frames",
     "images_count '1024': the files of frames 121 on would have names longer than a file name"},
    {"500 knobs",
     [](T& t)
     {
         std::string knobs = "<TABLE>";
         for (int i = 0; i < 500; ++i)
         {
             knobs += i % 50 == 0 ? (i > 0 ? "</TABLE_ROW><TABLE_ROW>" : "<TABLE_ROW>") : "";
             knobs += R"(<IMAGE_PARAM_KNOB param_id="input2" image="knob.bmp" images_count="16"/>)";
         }
         t.UseGlobalSkin(Skin("Knobs", knobs + "</TABLE_ROW></TABLE>"));
     },
     {},
     "Knobs",
     ""},
    DefinitionChain(1000),
    DefinitionChain(10000),
    DefinitionChain(100000),
};

/**
 * Cursor files: one whose 1-bit picture of 16 MB decodes to 250 MiB, alone and for eight elements, and one
 * of 16 MiB decoded that 32 elements show (512 MiB were it decoded for each).
 */
const std::vector<SHostileCase> kCursors = {
    HugeCursor(1),
    HugeCursor(8),
    {"a cursor for 32 elements",
     [](T& t)
     {
         drawing_test::WriteCursor(t.SkinPath("large.cur"), 2048, 2048);
         std::string texts;
         for (int i = 0; i < 32; ++i)
         {
             texts += R"(<TEXT value="x" cursor="large.cur"/>)";
         }
         t.UseGlobalSkin(Skin("Cursors", "<ROW>" + texts + "</ROW>"));
     },
     {},
     "Cursors",
     ""},
};

/** Values that the language reads otherwise than written. */
const std::vector<SHostileCase> kValuesReadOtherwise = {
    TextColour("#zzzzzz"),
    TextColour("nan"),
    TextColour("#"),
    TextColour("#1"),
    TextColour(""),
    FontHeight("32767"),
    FontHeight("-2147483648"),
    Panel("0",
          "IMAGE_GROUP_BOX, width '0': smaller than the box's frame (16 pixels), using the content's width"),
    Panel("1",
          "IMAGE_GROUP_BOX, width '1': smaller than the box's frame (16 pixels), using the content's width"),
    Panel("12px", "IMAGE_GROUP_BOX, width '12px': not a number of pixels, using 12"),
    // Half the row that holds it, as the language reads a relative size: nothing to tell.
    Panel("50%", ""),
    Panel("0x7fffffff", "IMAGE_GROUP_BOX, width '0x7fffffff': not a number of pixels, using 0"),
    {"one frame of a 65-frame strip",
     [](T& t)
     {
         drawing_test::WriteBmp24(t.SkinPath("strip.bmp"), 20, 65 * 20,
                                  [](int, int y) { return static_cast<uint32_t>(y / 20 * 3); });
         t.UseGlobalSkin(
             Skin("Strip", R"(<IMAGE_PARAM_KNOB param_id="input2" image="strip.bmp" images_count="1"/>)"));
     },
     {kOK},
     "Strip",
     "IMAGE_PARAM_KNOB, images_count '1' : A frame of 20 x 1300 pixels is larger than the screen; the "
     "image holds 65 frames of 20 x 20. Using 65."},
};

/** Every table above, in this order. */
std::vector<SHostileCase> Cases()
{
    std::vector<SHostileCase> cases;
    for (const std::vector<SHostileCase>* theme :
         {&kWrittenFiles, &kPictures, &kSizes, &kLongTexts, &kLargeDocuments, &kPresetSkinPaths,
          &kNestingAndWidgets, &kCursors, &kValuesReadOtherwise})
    {
        cases.insert(cases.end(), theme->begin(), theme->end());
    }
    return cases;
}

TEST_P(HostileFilesTest, EveryCaseEndsWithAnOpenEditorAToldProblemAndNoBoxLargerThanTheScreen)
{
    const int64_t before = s_liveBytes.load();
    s_peakBytes.store(before);
    const int64_t allocatedBefore = AllocatedBytes();
    int64_t sampledPeak = 0;
    const auto sample = [&] { sampledPeak = std::max(sampledPeak, AllocatedBytes() - allocatedBefore); };
    const wm::DisplayMetrics screen = headless::Backend().GetDisplayMetrics();
    std::string slowest;
    double slowestSeconds = 0.0;
    for (const SHostileCase& c : Cases())
    {
        if ((c.dialects & GetParam().dialect) == 0)
        {
            continue;
        }
        SCOPED_TRACE(c.name);
        Restart();
        c.prepare(*this);
        Answer(c.answers);
        const int64_t beforeOpen = AllocatedBytes();
        const auto started = std::chrono::steady_clock::now();
        Open();
        // Told, not asserted: the benchmarks measure speed.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (seconds > slowestSeconds)
        {
            slowestSeconds = seconds;
            slowest = c.name;
        }
        sample();
        ASSERT_TRUE(gui != nullptr && Editor().IsCreated()) << ::testing::PrintToString(MessageBoxes());
        if (c.skin != nullptr)
        {
            EXPECT_EQ(c.skin, Editor().GetSkinName()) << ::testing::PrintToString(MessageBoxes());
        }
        if (c.then)
        {
            std::vector<SAnswer> answers = c.thenAnswers;
            for (SAnswer& answer : answers)
            {
                if (answer.kind == SAnswer::FileAnswer)
                {
                    answer.path = data + "/" + c.name;
                }
            }
            Answer(answers);
            c.then(*this);
            sample();
        }
        EXPECT_EQ(0, headless::PendingScriptSteps()) << ::testing::PrintToString(MessageBoxes());
        bool said = c.said.empty();
        for (const wm::MessageBoxRequest& box : headless::AskedMessageBoxes())
        {
            said = said || box.text.find(c.said) != std::string::npos;
            EXPECT_LE(box.size.cx, screen.width) << box.caption;
            EXPECT_LE(box.size.cy, screen.height) << box.caption;
        }
        EXPECT_TRUE(said) << c.said << "\n" << ::testing::PrintToString(MessageBoxes());
        // A closed editor holds no picture: the memory falls back to within 10 MB of what it was before.
        gui->Close();
        EXPECT_EQ(0, CGUIResources::GetInstance().GetEntryCount());
        EXPECT_LT(AllocatedBytes() - beforeOpen, 10 * kMiB) << "held after the editor closed";
        EXPECT_LT(s_peakBytes.load() - before, 256 * kMiB) << "peak of objects so far";
        EXPECT_LT(sampledPeak, 256 * kMiB) << "peak held with an editor open so far";
    }
    gui.reset();
    std::printf(
        "hostile files, %s skins: peaks of %lld MiB of objects and %lld MiB held with an editor open; "
        "the slowest open %.3f s (%s)\n",
        GetParam().name, static_cast<long long>((s_peakBytes.load() - before) / kMiB),
        static_cast<long long>(sampledPeak / kMiB), slowestSeconds, slowest.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryDialect, HostileFilesTest, ::testing::ValuesIn(kDialects),
                         [](const ::testing::TestParamInfo<SDialect>& info)
                         { return std::string(info.param.name); });
} // namespace
