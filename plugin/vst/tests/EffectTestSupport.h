/*
 * Stands in for the host in effect tests, keeping a log of what the effect asks for, and builds
 * effects over temporary folders. Make passes EffectHost to each effect as its callback, so
 * requests land in the global logs, where CountCalls and CallsOf search them. The logs are shared
 * by all tests in the process, so SetUp empties them before each one. TearDown deletes the effects
 * first, while the paths and settings handed to them still exist.
 */
#pragma once

#include "core/CProductPaths.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/vst/CVSTEffect.h"
#include "testing/CTestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/** The host callback that records what the effect asks of it, and the fixture over temporary folders. */
namespace effect_test
{
// The pointer argument of a call is not kept; what matters of an event block is copied into the
// two MIDI logs while the call runs.
struct EffectHostCall
{
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

struct MidiOut
{
    int32_t byteSize;
    uint8_t bytes[3];
};

// Inline variables give every source file that includes this header the same logs, so a test reads
// what the callback wrote.
inline std::vector<EffectHostCall> g_calls;
inline std::vector<MidiOut> g_midiOut;
inline std::vector<std::vector<uint8_t>> g_eventsPassedOn;
// The version reported to the effect. A test may change it before calling Make; SetUp puts 2400
// back.
inline intptr_t g_version = 2400;

inline intptr_t EffectHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Answered before the logging below, so version queries never show up in g_calls or in its
    // counts.
    if (opcode == audioMasterVersion)
    {
        return g_version;
    }
    g_calls.push_back({opcode, index, value, opt});
    if (opcode == audioMasterProcessEvents && ptr)
    {
        auto* events = static_cast<VstEvents*>(ptr);
        std::vector<uint8_t> block;
        for (int32_t i = 0; i < events->numEvents; ++i)
        {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            g_midiOut.push_back(
                {midi->byteSize,
                 {static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                  static_cast<uint8_t>(midi->midiData[2])}});
            block.push_back(static_cast<uint8_t>(midi->midiData[0]));
        }
        // One entry per call, holding the first byte of each event, while g_midiOut is a flat
        // list. A call with a 0x90 and a 0x80 message adds two items there but a single block
        // {0x90, 0x80} here; a call with no events adds an empty block.
        g_eventsPassedOn.push_back(block);
    }
    return 1;
}

// A negative index, the default, matches calls for any index.
inline int CountCalls(int32_t opcode, int32_t index = -1)
{
    int n = 0;
    for (const EffectHostCall& call : g_calls)
    {
        if (call.opcode == opcode && (index < 0 || call.index == index))
        {
            ++n;
        }
    }
    return n;
}

/** The host's edit calls (begin, automate, end) for parameter `index`, in order. */
inline std::vector<int32_t> CallsOf(int32_t index)
{
    std::vector<int32_t> opcodes;
    for (const EffectHostCall& call : g_calls)
    {
        // Other opcodes are filtered out even when their index matches. A complete edit gives
        // begin, automate, end.
        if (call.index == index && (call.opcode == audioMasterBeginEdit ||
                                    call.opcode == audioMasterAutomate || call.opcode == audioMasterEndEdit))
        {
            opcodes.push_back(call.opcode);
        }
    }
    return opcodes;
}

/** Temporary data and user folders, and the library services over them. */
class EffectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_midiOut.clear();
        g_eventsPassedOn.clear();
        g_version = 2400;
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        m_root = std::filesystem::temp_directory_path() /
                 ("effect-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "data" / "Presets");
        std::filesystem::create_directories(m_root / "user");
        m_paths = std::make_unique<CProductPaths>((m_root / "data").c_str(), (m_root / "user").c_str());
        m_settings = std::make_unique<CGlobalSettings>(m_paths.get());
        m_services.paths = m_paths.get();
        m_services.globalSettings = m_settings.get();
    }
    void TearDown() override
    {
        for (CVSTEffect* effect : m_effects)
        {
            delete effect;
        }
        m_effects.clear();
        std::filesystem::remove_all(m_root);
    }

    // The fixture owns the returned effect and deletes it in TearDown, so a test must not delete
    // it. Without an argument a fresh product is made.
    CVSTEffect* Make(CTestProduct* product = nullptr)
    {
        if (!product)
        {
            product = new CTestProduct;
        }
        product->Initialize(44100.0, nullptr, true);
        auto* effect = new CVSTEffect(product, EffectHost, nullptr, 20.0, nullptr, nullptr, m_services);
        m_effects.push_back(effect);
        return effect;
    }

    std::string Name(CVSTEffect* effect, int32_t index)
    {
        char text[64];
        // Filled with non-zero bytes so that the name reads correctly only if the effect writes
        // its own terminator.
        std::memset(text, 'x', sizeof(text));
        effect->getParameterName(index, text);
        return text;
    }
    std::string Display(CVSTEffect* effect, int32_t index)
    {
        char text[64] = {};
        effect->getParameterDisplay(index, text);
        return text;
    }
    std::string ProgramName(CVSTEffect* effect, int32_t index)
    {
        char text[64] = {};
        effect->getProgramNameIndexed(0, index, text);
        return text;
    }

    std::filesystem::path m_root;
    std::unique_ptr<CProductPaths> m_paths;
    std::unique_ptr<CGlobalSettings> m_settings;
    SLibraryServices m_services;
    std::vector<CVSTEffect*> m_effects;
};

/** Runs blocks of a constant stereo signal through the effect. */
struct Blocks
{
    explicit Blocks(int32_t frames, float value = 0.5f)
        : left(frames, value), right(frames, value), outLeft(frames), outRight(frames)
    {
    }
    void Run(CVSTEffect* effect)
    {
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(in, out, static_cast<int32_t>(left.size()));
    }
    std::vector<float> left, right, outLeft, outRight;
};

// Turns decibels into a linear factor, 10^(db/20): 0 gives 1, -20 gives 0.1 and 6 gives about
// 1.995.
inline float Db(float db)
{
    return std::pow(10.0f, db * 0.05f);
}
} // namespace effect_test
