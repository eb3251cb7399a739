#pragma once
// What the tests that host an editor share: a headless build of a
// deliverable or a test effect, copied into a folder of its own with a data
// folder and a per-user folder, loaded in a host with the driver of its
// window layer (tests/editor/HeadlessHostHooks.h).

#include "deliverables/tests/DeliverableTestSupport.h"
#include "deliverables/tests/editor/HeadlessHostHooks.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/vst/VstInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** A 24-bit BMP of `height` rows of `width` pixels, each row a shade of its own. */
inline void WriteEditorTestBmp(const std::string& path, int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    const int size = 54 + rowBytes * height;
    std::vector<unsigned char> file(static_cast<size_t>(size), 0);
    auto put32 = [&file](int at, int value)
    {
        for (int i = 0; i < 4; ++i)
            file[static_cast<size_t>(at + i)] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            file[static_cast<size_t>(54 + y * rowBytes + x)] = static_cast<unsigned char>(y * 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), size);
}

/** A skin of this name and size with a 20 x 20 knob on input 1 in its middle. */
inline std::string EditorTestSkin(const char* name, int width, int height)
{
    return std::string("<SKIN name=\"") + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) +
           "\"><IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/></SKIN>";
}

/**
 * A copy of a headless build in a folder of its own: the deliverable's data folder as the build laid it out
 * (an empty one for a test effect),
 * with the test's skins unless the factory skin is wanted (the factory skin "Skins/default.xml" of 200 x 120
 * and "Skins/other.xml" of 140 x 90, each with a 20 x 20 knob on input 1 in its middle), and a per-user
 * folder of its own.
 */
class CEditorLibraryCopy
{
public:
    CEditorLibraryCopy(const std::string& name, bool factorySkin) : m_name(name)
    {
        char pattern[] = "/tmp/editor_deliverable_XXXXXX";
        m_folder = mkdtemp(pattern);
        std::filesystem::copy_file(std::string(HEADLESS_DELIVERABLE_DIR) + "/" + name + ".so", LibraryPath());
        // A test effect the build made no data folder for starts with an empty one.
        const std::filesystem::path built =
            std::filesystem::path(BuiltDeliverablePath(name.c_str())).parent_path() / (name + " data");
        if (std::filesystem::exists(built))
            std::filesystem::copy(built, DataFolder(), std::filesystem::copy_options::recursive);
        else
            std::filesystem::create_directories(DataFolder());
        if (!factorySkin)
        {
            std::filesystem::create_directories(DataFolder() + "/Skins");
            WriteEditorTestBmp(DataFolder() + "/Skins/knob.bmp", 20, 320);
            std::ofstream(DataFolder() + "/Skins/default.xml") << EditorTestSkin("Factory", 200, 120);
            std::ofstream(DataFolder() + "/Skins/other.xml") << EditorTestSkin("Other", 140, 90);
        }
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_previousConfig = previous != nullptr ? previous : "";
        m_hadConfig = previous != nullptr;
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    }
    ~CEditorLibraryCopy()
    {
        if (m_hadConfig)
            setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_folder);
    }
    std::string LibraryPath() const { return m_folder + "/" + m_name + ".so"; }
    std::string DataFolder() const { return m_folder + "/" + m_name + " data"; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_name;
    std::string m_folder;
    std::string m_previousConfig;
    bool m_hadConfig = false;
};

struct SEditorPictureArea
{
    int left;
    int top;
    int right;
    int bottom;
};

/** The marker of the factory art: a strip frame's top-left pixel has this red and green, its index in blue.
 */
inline constexpr uint32_t kEditorFrameMarker = 0x2329;
/** The factory skins' knobs have this many frames. */
inline constexpr int kEditorKnobFrames = 65;

/** The frame index a picture's pixel marks, or -1 where it marks none. */
inline int EditorFrameAt(const headless::Image& image, int x, int y)
{
    const uint32_t pixel = image.At(x, y);
    return (pixel >> 8 & 0xFFFF) == kEditorFrameMarker ? static_cast<int>(pixel & 0xFF) : -1;
}

/**
 * The strips whose frame differs between two pictures of the same size, as (frame before, frame after),
 * sorted. Panel pixels share the markers' red and green: only places that show a frame before and after
 * count.
 */
inline std::vector<std::pair<int, int>> EditorChangedFrames(const headless::Image& before,
                                                            const headless::Image& after)
{
    std::vector<std::pair<int, int>> changed;
    for (int y = 0; y < std::min(before.height, after.height); ++y)
        for (int x = 0; x < std::min(before.width, after.width); ++x)
        {
            const int from = EditorFrameAt(before, x, y);
            const int to = EditorFrameAt(after, x, y);
            if (from >= 0 && to >= 0 && from != to)
                changed.emplace_back(from, to);
        }
    std::sort(changed.begin(), changed.end());
    return changed;
}

/** The places (x, y) where a picture shows a strip on `frame`, from the top and, in a row, from the left. */
inline std::vector<std::pair<int, int>> EditorFramesShowing(const headless::Image& image, int frame)
{
    std::vector<std::pair<int, int>> places;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (EditorFrameAt(image, x, y) == frame)
                places.emplace_back(x, y);
    return places;
}

/** The pixels of `area` (all of the pictures without one) whose colour differs between the two pictures. */
inline int EditorDifferingPixels(const headless::Image& a, const headless::Image& b,
                                 SEditorPictureArea area = SEditorPictureArea{0, 0, 1 << 30, 1 << 30})
{
    int differing = 0;
    for (int y = area.top; y < std::min({area.bottom, a.height, b.height}); ++y)
        for (int x = area.left; x < std::min({area.right, a.width, b.width}); ++x)
            differing += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF) ? 1 : 0;
    return differing;
}

/**
 * Compares what an editor shows with the README's picture of `library` (EDITOR_PICTURES_DIR/<library>.png),
 * which SKIN_UPDATE_PICTURES=1 takes again first; a picture that differs is kept in the test's temporary
 * folder.
 */
inline void ExpectTheREADMEsPicture(const headless::Image& shown, const std::string& library)
{
    // At its default size an editor fits a 1280 x 720 screen (inside a host that adds its own bar, a
    // 1280 x 800 one).
    EXPECT_LE(shown.width, 1280) << library;
    EXPECT_LE(shown.height, 720) << library;
    const std::string picture = std::string(EDITOR_PICTURES_DIR) + "/" + library + ".png";
    if (std::getenv("SKIN_UPDATE_PICTURES") != nullptr)
    {
        EXPECT_TRUE(headless::WritePng(shown, picture));
    }
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(picture, &expected)) << picture;
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    const int differing = EditorDifferingPixels(shown, expected);
    EXPECT_EQ(0, differing) << "pixels that differ from " << picture;
    if (differing != 0)
        headless::WritePng(shown, ::testing::TempDir() + library + "_shown.png");
}

/** Zeroed buffers of `block` frames for each of an effect's inputs and outputs, as a host's blocks pass them.
 */
struct SEditorHostBuffers
{
    SEditorHostBuffers(const AEffect* e, int32_t block)
        : buffers(static_cast<size_t>(e->numInputs + e->numOutputs),
                  std::vector<float>(static_cast<size_t>(block), 0.0f)),
          inputs(e->numInputs)
    {
        for (std::vector<float>& buffer : buffers)
            channels.push_back(buffer.data());
    }
    float** Inputs() { return channels.data(); }
    float** Outputs() { return channels.data() + inputs; }

    std::vector<std::vector<float>> buffers;
    std::vector<float*> channels;
    int32_t inputs;
};

inline std::vector<std::string> s_editorFailures;

/** Loads the copy in a host, with the driver of its window layer. */
class CEditorHostFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (hooks != nullptr)
        {
            EXPECT_EQ(0, hooks->pendingScriptSteps());
            EXPECT_TRUE(s_editorFailures.empty()) << s_editorFailures.front();
        }
        host.Unload();
        host2.Unload();
        if (library != nullptr)
            dlclose(library);
    }
    void Load(CPluginHost& into, const std::string& name, bool factorySkin = false)
    {
        if (copy == nullptr)
        {
            copy = std::make_unique<CEditorLibraryCopy>(name, factorySkin);
            s_editorFailures.clear();
        }
        if (hooks == nullptr)
        {
            // Mapped before the host loads it, so that its worker can start on the virtual clock, and kept
            // mapped after the host unloads it: the window layer and the font libraries it starts keep
            // process-wide state on purpose, which the leak checker would report as lost once the module
            // holding the only pointers to it is gone.
            library = dlopen(copy->LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            ASSERT_NE(nullptr, library) << dlerror();
            hooks =
                reinterpret_cast<const SHeadlessHostHooks* (*)()>(dlsym(library, kHeadlessHostHooksSymbol))();
            ASSERT_NE(nullptr, hooks);
            hooks->reset();
            // The factory skins' curves pass through the models, which the worker refreshes on its timers.
            if (factorySkin)
                hooks->useVirtualClock();
            hooks->setFailureHandler([](const char* reason) { s_editorFailures.emplace_back(reason); });
            hostWindow = hooks->addHostWindow(100, 100, 700, 500);
        }
        ASSERT_TRUE(into.Load(copy->LibraryPath())) << into.Error();
    }
    std::vector<CHostEvent> Calls(CPluginHost& of, int32_t opcode) const
    {
        std::vector<CHostEvent> found;
        for (const CHostEvent& call : of.calls)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }
    void Idle(CPluginHost& of, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            of.Dispatch(effEditIdle);
    }
    /** A right click on the editor's own area (its top-left corner, away from the knob). */
    void RightClick()
    {
        hooks->mouseMove(105, 105);
        hooks->mouseButton(true, true);
        hooks->mouseButton(true, false);
        hooks->pumpUntilIdle();
    }
    std::vector<std::string> LastMenu() const
    {
        const std::vector<std::string> menus = hooks->askedMenus();
        std::vector<std::string> lines;
        if (menus.empty())
            return lines;
        std::string line;
        for (char c : menus.back())
        {
            if (c == '\n')
            {
                lines.push_back(line);
                line.clear();
            }
            else
            {
                line += c;
            }
        }
        return lines;
    }
    /** A left-button drag from (x, y) 40 pixels up, in steps of 10, each step pumped. */
    void DragUp(int x, int y)
    {
        hooks->mouseMove(x, y);
        hooks->mouseButton(false, true);
        hooks->pumpUntilIdle();
        for (int dy = 10; dy <= 40; dy += 10)
        {
            hooks->mouseMove(x, y - dy);
            hooks->pumpUntilIdle();
        }
        hooks->mouseButton(false, false);
        hooks->pumpUntilIdle();
    }
    /**
     * Whether the host's edit calls (begin, automate, end) since its calls were cleared are one gesture on
     * parameter `index`: a begin, at least one automate, an end, and no other edit call.
     */
    static ::testing::AssertionResult IsOneGesture(const CPluginHost& of, int32_t index)
    {
        std::vector<std::pair<int32_t, int32_t>> edits;
        for (const CHostEvent& call : of.calls)
            if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
                call.opcode == audioMasterEndEdit)
                edits.emplace_back(call.opcode, call.index);
        bool one = edits.size() >= 3 &&
                   edits.front() == std::make_pair(int32_t{audioMasterBeginEdit}, index) &&
                   edits.back() == std::make_pair(int32_t{audioMasterEndEdit}, index);
        for (size_t i = 1; one && i + 1 < edits.size(); ++i)
            one = edits[i] == std::make_pair(int32_t{audioMasterAutomate}, index);
        if (one)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "edit calls (opcode, parameter):";
        for (const auto& edit : edits)
            failure << " (" << edit.first << ", " << edit.second << ")";
        return failure;
    }
    std::string PresetChunk(CPluginHost& of) const
    {
        char* data = nullptr;
        const intptr_t size = of.Dispatch(effGetChunk, 1, 0, &data);
        return data != nullptr && size > 0 ? std::string(data, static_cast<size_t>(size - 1)) : std::string();
    }

    /** What the host window shows of the editor: as much as effEditGetRect says the editor covers. */
    headless::Image ShownEditor()
    {
        headless::Image shown;
        ERect* rect = nullptr;
        host.Dispatch(effEditGetRect, 0, 0, &rect);
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = hooks->capture(hostWindow, &width, &height);
        if (rect == nullptr)
            return shown;
        shown.width = std::min(width, rect->right - rect->left);
        shown.height = std::min(height, rect->bottom - rect->top);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                shown.pixels.push_back(pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF);
        return shown;
    }

    std::unique_ptr<CEditorLibraryCopy> copy;
    CPluginHost host;
    CPluginHost host2;
    void* library = nullptr;
    const SHeadlessHostHooks* hooks = nullptr;
    void* hostWindow = nullptr;
};

/** An open factory editor under a host that plays a sine into every input, idling the editor as it goes. */
class CPlayingEditorFixture : public CEditorHostFixture
{
protected:
    static constexpr double kPi = 3.14159265358979323846;

    void Open(const char* library)
    {
        Load(host, library, true);
        ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
        Idle(host, 4);
        host.Dispatch(effMainsChanged, 0, 1);
    }
    void TearDown() override
    {
        host.Dispatch(effEditClose);
        host.Dispatch(effMainsChanged, 0, 0);
        CEditorHostFixture::TearDown();
    }
    /** `ms` milliseconds of a sine of `frequency` Hz and `amplitude` (none: silence), in blocks of 25 ms. */
    void Play(int ms, double frequency, double amplitude)
    {
        AEffect* e = host.Effect();
        const auto block = static_cast<int32_t>(host.SampleRate() / 40.0f);
        SEditorHostBuffers buffers(e, block);
        for (int played = 0; played < ms; played += 25)
        {
            for (int32_t i = 0; i < block; ++i, ++m_phase)
            {
                const auto sample = static_cast<float>(
                    amplitude *
                    std::sin(2.0 * kPi * frequency * static_cast<double>(m_phase) / host.SampleRate()));
                for (int32_t c = 0; c < e->numInputs; ++c)
                    buffers.buffers[static_cast<size_t>(c)][static_cast<size_t>(i)] = sample;
            }
            host.ProcessBlock(buffers.Inputs(), buffers.Outputs(), block);
            Idle(host);
            hooks->advanceTime(25);
        }
    }
    /** Sets a host input by its name, in its own units over the range [minimum, maximum]. */
    void Set(const char* name, float value, float minimum, float maximum)
    {
        const int32_t index = host.FindParameter(name);
        ASSERT_GE(index, 0) << name;
        host.Effect()->setParameter(host.Effect(), index, (value - minimum) / (maximum - minimum));
    }

private:
    int64_t m_phase = 0;
};

/** Whether a pixel is mostly `colour` (each channel within `tolerance`). */
inline bool NearColour(uint32_t pixel, uint32_t colour, int tolerance)
{
    for (int shift : {0, 8, 16})
    {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(colour >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}
