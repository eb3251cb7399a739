// Records what every deliverable of a build does as a host sees it, one folder per deliverable, so that two
// builds can be compared file by file (diff -r): its description, its sound over one recording in several
// block patterns, settings and sample rates, its output values and what it told the host, its chunks, and
// its editor's pictures and gestures. A change of structure leaves every file as it was.
//
//   record_behaviour BUILD_DIR OUT_DIR [NAME...]
//
// BUILD_DIR is a build folder with the deliverables and their headless test builds; without names every
// deliverable of the table is recorded.

#include "deliverables/table/DeliverableTable.h"
#include "deliverables/tests/editor/HeadlessHostHooks.h"
#include "platform/headless/driver/Headless.h"
#include "tools/vsthost/CPluginHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Channels = std::vector<std::vector<float>>;

constexpr int kFrames = 2 * 44100;

// A running hash over bytes: each byte is mixed in by xor and then spread by the multiplication,
// so order matters as well as content. Two records can be compared only if both were made with the
// same constants.
struct SHash
{
    uint64_t value = 1469598103934665603ULL;
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            value = (value ^ bytes[i]) * 1099511628211ULL;
        }
    }
    // Hashes the object's own memory, so an item must hold its data itself; a pointer or padding
    // bytes inside it would make the hash change from run to run.
    template <typename T> void Add(const T& item) { Add(&item, sizeof(item)); }
    std::string Text() const
    {
        char text[20];
        std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

/** Two tones, noise and a decaying burst per channel, with a silent second at the end for the tails. */
Channels Recording(int channelCount)
{
    Channels channels(static_cast<size_t>(channelCount), std::vector<float>(kFrames, 0.0f));
    // A fixed seed gives every run the same noise. One generator serves all channels in turn, so
    // the noise of channel 0 depends on the number of channels too.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (int i = 0; i < kFrames / 2; ++i)
    {
        const double t = i / 44100.0;
        // A burst starts every 11025 samples, a quarter of a second, and lasts 2000: it falls to
        // 0.37 after 400 samples and to about 0.007 at its end.
        const float burst = (i % 11025 < 2000) ? static_cast<float>(std::exp(-(i % 11025) / 400.0)) : 0.0f;
        for (int c = 0; c < channelCount; ++c)
        {
            // Even and odd channels differ in pitch, level, phase and the sign of the burst, so
            // that swapped or mixed channels change the hashes.
            const double frequency = c % 2 == 0 ? 220.0 : 1375.0;
            const double amplitude = c % 2 == 0 ? 0.3 : 0.2;
            const float sign = c % 2 == 0 ? 0.4f : -0.3f;
            channels[c][i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * t + c)) +
                             noise(random) + sign * burst;
        }
    }
    return channels;
}

// The indices of the parameters a host may set: all but those whose name begins with "OUT:", which
// the effect itself writes.
std::vector<int> InputParameters(const CPluginHost& host)
{
    std::vector<int> inputs;
    for (int i = 0; i < host.Effect()->numParams; ++i)
    {
        if (host.ParameterName(i).rfind("OUT:", 0) != 0)
        {
            inputs.push_back(i);
        }
    }
    return inputs;
}

// Asks for the current program with 1 and for the whole bank with 0. The bytes are copied into a
// string at once, since the pointer refers to memory that the effect manages; no data or a size of
// 0 or less gives an empty string.
std::string Chunk(const CPluginHost& host, int32_t program)
{
    char* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, program, 0, &data);
    return data != nullptr && size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

/** What the host was told since its record was emptied: one hash of every call, MIDI message and count. */
std::string HostRecord(CPluginHost& host)
{
    SHash hash;
    for (const CHostEvent& call : host.calls)
    {
        hash.Add(call.opcode);
        hash.Add(call.index);
        hash.Add(call.value);
        hash.Add(call.opt);
    }
    for (const CHostMidiMessage& message : host.midiOut)
    {
        hash.Add(message.deltaFrames);
        hash.Add(message.bytes);
    }
    // The counts stand beside the hash so that a difference shows whether the number of calls
    // changed or only their content.
    std::string text = std::to_string(host.calls.size()) + " calls, " + std::to_string(host.midiOut.size()) +
                       " midi, " + hash.Text();
    // Emptied here, so each record covers only what came after the one before it.
    host.calls.clear();
    host.midiOut.clear();
    return text;
}

/** A change of one parameter before a block: which block, which parameter, the normalised value. */
struct SAutomation
{
    int block;
    int32_t parameter;
    float value;
};

// One way of running an effect. Settings are made in the order program, random settings,
// automation; the block sizes are used in turn and begin again after the last.
struct SScenario
{
    std::string name;
    float sampleRate = 44100.0f;
    // -1 leaves the effect on the program it has after loading.
    int program = -1;
    bool randomSettings = false;
    std::vector<int> blocks;
    std::vector<SAutomation> automation;
    bool hostile = false;
    bool midi = false;
};

// Fills in what the scenarios have in common; automation, hostile input and MIDI are set on the
// result by those that need them.
SScenario Scenario(std::string name, float sampleRate, int program, bool randomSettings,
                   std::vector<int> blocks)
{
    SScenario scenario;
    scenario.name = std::move(name);
    scenario.sampleRate = sampleRate;
    scenario.program = program;
    scenario.randomSettings = randomSettings;
    scenario.blocks = std::move(blocks);
    return scenario;
}

// The host is only asked for its parameters and programs here; nothing is changed or played on it.
// The list needs at least one input parameter, since the automation picks by remainder of their
// number.
std::vector<SScenario> Scenarios(const CPluginHost& host)
{
    const std::vector<int> inputs = InputParameters(host);
    std::vector<SScenario> scenarios;
    scenarios.push_back(Scenario("defaults-512", 44100.0f, -1, false, {512}));
    scenarios.push_back(Scenario("defaults-mixed", 44100.0f, -1, false, {1, 16, 64, 333, 2048, 7, 128}));
    // At most the first four programs, fewer if the effect has fewer.
    for (int p = 0; p < std::min(host.Effect()->numPrograms, 4); ++p)
    {
        scenarios.push_back(Scenario("program" + std::to_string(p), 44100.0f, p, false, {256}));
    }
    for (int block : {16, 32, 64, 512, 2048})
    {
        scenarios.push_back(Scenario("random-" + std::to_string(block), 44100.0f, -1, true, {block}));
    }
    scenarios.push_back(Scenario("random-96k-mixed", 96000.0f, -1, true, {100, 31, 1024}));
    scenarios.push_back(Scenario("random-22k", 22050.0f, -1, true, {256}));

    // One random change every third block: blocks 0, 3 and so on to 687 of the 689 full blocks
    // make 230 changes. The fixed seed makes them the same in each run.
    SScenario automated = Scenario("automation", 44100.0f, -1, true, {128});
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int block = 0; block < kFrames / 128; block += 3)
    {
        const auto parameter = inputs[random() % inputs.size()];
        automated.automation.push_back({block, parameter, unit(random)});
    }
    // Bypass on and off again, for the crossfade.
    automated.automation.push_back({100, 0, 1.0f});
    // Blocks 100 and 300 of 128 samples begin at samples 12800 and 38400, both in the sounding
    // first half, so both switches are heard.
    automated.automation.push_back({300, 0, 0.0f});
    scenarios.push_back(automated);

    SScenario hostile = Scenario("hostile", 44100.0f, -1, true, {64});
    hostile.hostile = true;
    // Not a number, above the range, below it and infinite, then one ordinary value, which shows
    // whether the effect still takes settings after the bad ones.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f,
                            std::numeric_limits<float>::infinity(), 0.5f};
    for (int i = 0; i < 40; ++i)
    {
        // A change every seventh block up to block 273, which begins at sample 17472 and so still
        // meets sound. Stepping through the inputs by five spreads the changes over different
        // parameters.
        hostile.automation.push_back({i * 7, inputs[(i * 5) % inputs.size()], values[i % 5]});
    }
    scenarios.push_back(hostile);

    SScenario midi = Scenario("midi", 44100.0f, -1, false, {256});
    midi.midi = true;
    scenarios.push_back(midi);
    return scenarios;
}

// The same seed always gives the same settings for the same list of input parameters. Parameter 0,
// the bypass, is left alone, since a bypassed effect would hide what the others do.
void SetRandomSettings(CPluginHost& host, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int parameter : InputParameters(host))
    {
        // Drawn before parameter 0 is skipped, so that each parameter keeps its own place in the
        // random sequence.
        const float value = unit(random);
        if (parameter != 0)
        {
            host.Effect()->setParameter(host.Effect(), parameter, value);
        }
    }
}

std::string OutputValues(const CPluginHost& host)
{
    std::string text;
    for (int i = 0; i < host.Effect()->numParams; ++i)
    {
        if (host.ParameterName(i).rfind("OUT:", 0) == 0)
        {
            char value[32];
            // Nine significant digits tell any two different floats apart, so even the smallest
            // change of a value shows in the text.
            std::snprintf(value, sizeof(value), "%.9g", host.Effect()->getParameter(host.Effect(), i));
            text += " " + std::to_string(i) + "=" + value + "(" + host.ParameterDisplay(i) + ")";
        }
    }
    return text;
}

/** Runs one scenario on a freshly loaded effect; one line of hashes and what the host saw. */
std::string RunScenario(const std::string& library, const SScenario& scenario)
{
    CPluginHost host;
    if (!host.Load(library))
    {
        return scenario.name + ": cannot load: " + host.Error();
    }
    AEffect* effect = host.Effect();
    host.SetSampleRate(scenario.sampleRate);
    // The largest block of the pattern is announced before processing starts; the smaller ones
    // then stay within what the host promised.
    host.SetBlockSize(*std::max_element(scenario.blocks.begin(), scenario.blocks.end()));
    if (scenario.program >= 0)
    {
        host.Dispatch(effSetProgram, 0, scenario.program);
    }
    // After the program is chosen, because choosing a program would replace these settings.
    if (scenario.randomSettings)
    {
        SetRandomSettings(host, 11);
    }
    Channels input = Recording(effect->numInputs);
    if (scenario.hostile)
    {
        // The same bad samples go into each channel: a run of ten, a jump between the two
        // infinities, and a finite but huge value. They lie early in the recording, so the hashes
        // also cover how the effect behaves for a long time afterwards.
        for (auto& channel : input)
        {
            for (int i = 3000; i < 3010; ++i)
            {
                channel[i] = std::numeric_limits<float>::quiet_NaN();
            }
            channel[5000] = std::numeric_limits<float>::infinity();
            channel[5001] = -std::numeric_limits<float>::infinity();
            channel[7000] = 1e30f;
        }
    }
    Channels output(static_cast<size_t>(effect->numOutputs), std::vector<float>(kFrames, 0.0f));
    std::vector<float*> in(static_cast<size_t>(effect->numInputs));
    std::vector<float*> out(static_cast<size_t>(effect->numOutputs));
    std::string outputs;
    // Calls made during loading and setting up are dropped; the record starts with the switch to
    // processing.
    host.calls.clear();
    host.Dispatch(effMainsChanged, 0, 1);
    size_t next = 0;
    int block = 0;
    // The loop head counts only blocks; start moves on by the block's real length at the end of
    // the body.
    for (int start = 0; start < kFrames; ++block)
    {
        for (const SAutomation& change : scenario.automation)
        {
            // Changes are made between blocks, just before the block they name, in the order in
            // which the scenario lists them.
            if (change.block == block)
            {
                effect->setParameter(effect, change.parameter, change.value);
            }
        }
        if (scenario.midi && block % 10 == 0)
        {
            // Steps through controllers 1 to 20, one for each tenth block, with a value that wraps
            // at 128: block 30 sends controller 4 with 210 % 128 = 82.
            const auto controller = static_cast<uint8_t>(1 + block / 10 % 20);
            host.SendMidi({{0, {0xB0, controller, static_cast<uint8_t>(block * 7 % 128)}},
                           {5, {0xB1, 7, 100}},
                           {9, {0x90, 60, 90}}});
        }
        // The last block is cut to what is left: with blocks of 64 the 1379th has only 8 samples.
        const int n = std::min(scenario.blocks[next], kFrames - start);
        next = (next + 1) % scenario.blocks.size();
        for (size_t c = 0; c < in.size(); ++c)
        {
            in[c] = input[c].data() + start;
        }
        for (size_t c = 0; c < out.size(); ++c)
        {
            out[c] = output[c].data() + start;
        }
        host.ProcessBlock(in.data(), out.data(), n);
        start += n;
        // True for just one block, the one that reaches the middle of the recording. With blocks
        // of 512 that is the one from 44032 to 44544, so the output values are read while there is
        // still sound to show.
        if (start >= kFrames / 2 && start - n < kFrames / 2)
        {
            outputs = OutputValues(host);
        }
    }
    host.Dispatch(effMainsChanged, 0, 0);
    std::string line = scenario.name + ":";
    for (const auto& channel : output)
    {
        SHash hash;
        hash.Add(channel.data(), channel.size() * sizeof(float));
        line += " " + hash.Text();
    }
    // The values after "outputs" were read in the middle of the recording, those after "end" once
    // processing was switched off and the tail had passed.
    line += " | host " + HostRecord(host) + " | outputs" + outputs + " | end" + OutputValues(host);
    SHash chunk;
    const std::string state = Chunk(host, 1);
    chunk.Add(state.data(), state.size());
    line += " | chunk " + chunk.Text();
    return line;
}

// Binary mode writes the bytes unchanged, which the chunks need. A file left by an earlier run is
// replaced.
void WriteFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Uses a host of its own, because it moves the parameters about. A library that does not load
// still leaves an info.txt with the reason, so a comparison shows it.
void RecordDescription(const std::string& library, const fs::path& folder)
{
    CPluginHost host;
    if (!host.Load(library))
    {
        WriteFile(folder / "info.txt", "cannot load: " + host.Error() + "\n");
        return;
    }
    AEffect* e = host.Effect();
    std::ostringstream info;
    info << "name " << host.EffectName() << "\nvendor " << host.VendorString() << "\nproduct "
         << host.ProductString() << "\nvendor version " << host.Dispatch(effGetVendorVersion) << "\nid "
         << e->uniqueID << " version " << e->version << " flags " << e->flags << "\nprograms "
         << e->numPrograms << " params " << e->numParams << " inputs " << e->numInputs << " outputs "
         << e->numOutputs << " delay " << e->initialDelay << "\ncategory "
         << host.Dispatch(effGetPlugCategory) << " tail " << host.Dispatch(effGetTailSize) << " vst "
         << host.Dispatch(effGetVstVersion) << "\n";
    for (const char* can : {"receiveVstMidiEvent", "sendVstMidiEvent", "receiveVstEvents", "sendVstEvents",
                            "bypass", "plugAsChannelInsert", "plugAsSend", "mixDryWet", "noRealTime"})
    {
        info << "canDo " << can << " " << host.Dispatch(effCanDo, 0, 0, const_cast<char*>(can)) << "\n";
    }
    // The values after loading are written down first; the loop for the texts further down
    // overwrites them.
    for (int i = 0; i < e->numParams; ++i)
    {
        char value[32];
        std::snprintf(value, sizeof(value), "%.9g", e->getParameter(e, i));
        info << "param " << i << " '" << host.ParameterName(i) << "' '" << host.ParameterLabel(i) << "' '"
             << host.ParameterDisplay(i) << "' " << value << " automatable "
             << host.Dispatch(effCanBeAutomated, i) << "\n";
    }
    // Each input's text at a few values.
    for (int i : InputParameters(host))
    {
        info << "texts " << i;
        for (float v : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f})
        {
            // The value is read back after it is set, so an effect that rounds or steps it shows
            // what it kept. Each input stays at 1 when the next one is tried.
            e->setParameter(e, i, v);
            char value[32];
            std::snprintf(value, sizeof(value), "%.9g", e->getParameter(e, i));
            info << " [" << host.ParameterDisplay(i) << " " << host.ParameterLabel(i) << " " << value << "]";
        }
        info << "\n";
    }
    for (int p = 0; p < e->numPrograms; ++p)
    {
        // Filled with zeros, so a program for which the effect writes nothing appears with an
        // empty name.
        char name[64] = {};
        host.Dispatch(effGetProgramNameIndexed, p, 0, name);
        info << "program " << p << " '" << name << "'\n";
    }
    WriteFile(folder / "info.txt", info.str());
}

// Takes a program chunk and a bank chunk from one effect and gives each to a fresh one, then asks
// for it again. If the library does not load, no file is written.
void RecordChunks(const std::string& library, const fs::path& folder)
{
    std::ostringstream text;
    std::string program;
    std::string bank;
    {
        CPluginHost host;
        if (!host.Load(library))
        {
            return;
        }
        SetRandomSettings(host, 31);
        // Different random settings go into the program after loading and into the third one (or
        // the last, if there are fewer), so that the bank is more than one edited program beside
        // untouched ones.
        host.Dispatch(effSetProgram, 0, std::min(2, host.Effect()->numPrograms - 1));
        SetRandomSettings(host, 37);
        program = Chunk(host, 1);
        bank = Chunk(host, 0);
        WriteFile(folder / "chunk-program.xml", program);
        WriteFile(folder / "chunk-bank.xml", bank);
        text << "program chunk " << program.size() << " bytes, bank chunk " << bank.size() << " bytes\n";
        text << "host " << HostRecord(host) << "\n";
    }
    // A new host for each kind: whatever matches afterwards can only have come from the chunk, not
    // from settings made before.
    for (int kind : {1, 0})
    {
        CPluginHost host;
        host.Load(library);
        std::string chunk = kind == 1 ? program : bank;
        const intptr_t taken =
            host.Dispatch(effSetChunk, kind, static_cast<intptr_t>(chunk.size()), chunk.data());
        // Fetched before anything else is done with the effect, so that the comparison sees only
        // what setting the chunk did.
        const std::string again = Chunk(host, kind);
        text << (kind == 1 ? "program" : "bank") << " round trip: set " << taken << ", same "
             << (again == chunk) << ", after" << OutputValues(host) << "\n";
        for (int i : InputParameters(host))
        {
            text << " " << host.ParameterDisplay(i);
        }
        text << "\nhost " << HostRecord(host) << "\n";
        // A truncated and a corrupted copy leave the state as it was.
        const std::string truncated = chunk.substr(0, chunk.size() / 2);
        text << "truncated set "
             << host.Dispatch(effSetChunk, kind, static_cast<intptr_t>(truncated.size()),
                              const_cast<char*>(truncated.data()));
        std::string corrupt = chunk;
        // Overwrites bytes 40, 137, 234 and so on, which leaves the beginning intact and damages
        // the content behind it.
        for (size_t i = 40; i < corrupt.size(); i += 97)
        {
            corrupt[i] = '#';
        }
        // C++17 evaluates a chain of << from left to right, so the damaged chunk is set before the
        // state is read back. No chunk is read after the truncated one, so this one comparison
        // speaks for both.
        text << " corrupt set "
             << host.Dispatch(effSetChunk, kind, static_cast<intptr_t>(corrupt.size()), corrupt.data())
             << " same after " << (Chunk(host, kind) == chunk) << "\n";
    }
    WriteFile(folder / "chunks.txt", text.str());
}

/** The editor of a headless build: pictures after open, a host change, a drag, a wheel and sound. */
class CEditorRecorder
{
public:
    // The headless library lies in a folder of its own, while the data folder lies beside the
    // ordinary build. Copying both into one temporary folder puts them side by side under the name
    // they share.
    CEditorRecorder(const fs::path& build, const std::string& name, const fs::path& folder)
        : m_name(name), m_folder(folder)
    {
        char pattern[] = "/tmp/record_behaviour_XXXXXX";
        // mkdtemp writes the final name into its argument, which is why the pattern is an array
        // and not a string literal.
        m_copy = mkdtemp(pattern);
        fs::copy_file(build / "deliverables" / "headless" / (name + ".so"), m_copy / (name + ".so"));
        const fs::path data = build / "deliverables" / (name + " data");
        if (fs::exists(data))
        {
            fs::copy(data, m_copy / (name + " data"), fs::copy_options::recursive);
        }
        // Set before the library is opened, so the editor begins without any stored settings and
        // leaves its own in the temporary folder, which the destructor removes.
        setenv("XDG_CONFIG_HOME", (m_copy / "config").c_str(), 1);
    }
    ~CEditorRecorder() { fs::remove_all(m_copy); }

    // Goes through one fixed course: open, host changes, drags, sound, context menu, close. Each
    // stage starts from what the one before it left in the editor, so moving a stage changes the
    // pictures and records of those that follow.
    void Record()
    {
        const std::string library = (m_copy / (m_name + ".so")).string();
        // Opened before the host loads the same path: the loader maps a file only once, so the
        // hooks drive the very library the effect runs in. RTLD_NODELETE keeps it mapped after the
        // host lets go, with the clock and the window layer in it.
        void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (module == nullptr)
        {
            m_log << "cannot open: " << dlerror() << "\n";
            Finish();
            return;
        }
        m_hooks =
            reinterpret_cast<const SHeadlessHostHooks* (*)()>(dlsym(module, kHeadlessHostHooksSymbol))();
        // The order matters: the reset makes a fresh window manager, the clock is then installed
        // on it, and both come before Load, because an instance may start the worker.
        m_hooks->reset();
        m_hooks->useVirtualClock();
        m_hooks->setFailureHandler([](const char* reason) { std::fprintf(stderr, "failure: %s\n", reason); });
        // The host window's corner at 100, 100 is where the offsets of 100 in the mouse positions
        // below come from.
        m_window = m_hooks->addHostWindow(100, 100, 1500, 1000);
        if (!m_host.Load(library))
        {
            m_log << "cannot load: " << m_host.Error() << "\n";
            Finish();
            return;
        }
        // Stays null if the effect gives no rectangle, which every later use checks.
        ERect* rect = nullptr;
        m_host.Dispatch(effEditGetRect, 0, 0, &rect);
        if (rect != nullptr)
        {
            m_log << "rect before open " << rect->left << " " << rect->top << " " << rect->right << " "
                  << rect->bottom << "\n";
        }
        m_log << "open " << m_host.Dispatch(effEditOpen, 0, 0, m_window) << "\n";
        Idle(4);
        Picture("open");
        m_log << "host after open " << HostRecord(m_host) << "\n";

        AEffect* e = m_host.Effect();
        const std::vector<int> inputs = InputParameters(m_host);
        // Changes inputs 1, 4, 7 and so on, skipping the bypass, so that changed and unchanged
        // controls stand beside each other in the picture.
        for (size_t i = 1; i < inputs.size(); i += 3)
        {
            e->setParameter(e, inputs[i], 0.8f);
        }
        Idle(4);
        Picture("host-change");
        m_log << "host after change " << HostRecord(m_host) << "\n";

        // Drags, wheels and double clicks over a grid of places on the editor.
        m_host.Dispatch(effEditGetRect, 0, 0, &rect);
        const int width = rect != nullptr ? rect->right - rect->left : 100;
        const int height = rect != nullptr ? rect->bottom - rect->top : 100;
        for (int gy = 1; gy < 14; ++gy)
        {
            for (int gx = 1; gx < 14; ++gx)
            {
                // Thirteen places each way, all inside the edges: an editor 700 wide is touched at
                // 150, 200 and so on to 750 on the screen. The 169 places follow from the size
                // alone, so a control need not be known to be hit.
                const int x = 100 + width * gx / 14;
                const int y = 100 + height * gy / 14;
                Drag(x, y);
                // The record is emptied after each drag, so each line shows only what that one
                // place told the host.
                m_log << "drag " << x - 100 << " " << y - 100 << " host " << HostRecord(m_host) << "\n";
            }
        }
        Picture("drags");

        // Sound into the open editor, with idles on the virtual clock.
        m_host.Dispatch(effMainsChanged, 0, 1);
        // 1102 samples last 25 milliseconds at 44100 Hz, the same as one round of Idle, so sound
        // and virtual clock advance together. The first half of the recording gives 40 such
        // blocks.
        const int block = 1102;
        Channels input = Recording(e->numInputs);
        Channels output(static_cast<size_t>(e->numOutputs), std::vector<float>(block, 0.0f));
        std::vector<float*> in(static_cast<size_t>(e->numInputs));
        std::vector<float*> out(static_cast<size_t>(e->numOutputs));
        for (int start = 0; start + block <= kFrames / 2; start += block)
        {
            for (size_t c = 0; c < in.size(); ++c)
            {
                in[c] = input[c].data() + start;
            }
            for (size_t c = 0; c < out.size(); ++c)
            {
                // Every block is written over the one before it: here the sound matters only for
                // what it makes the editor show and the host hear.
                out[c] = output[c].data();
            }
            m_host.ProcessBlock(in.data(), out.data(), block);
            Idle(1);
        }
        m_host.Dispatch(effMainsChanged, 0, 0);
        Idle(4);
        Picture("playing");
        m_log << "host after sound " << HostRecord(m_host) << "\n";

        // The context menu, dismissed.
        m_hooks->scriptMenuDismiss();
        // The answer had to be scripted before the click, because the menu runs its own modal loop
        // inside the pump and takes the next step of the script there. The point lies one pixel
        // inside the editor's corner.
        m_hooks->mouseMove(101, 101);
        m_hooks->mouseButton(true, true);
        m_hooks->mouseButton(true, false);
        m_hooks->pumpUntilIdle();
        for (const std::string& menu : m_hooks->askedMenus())
        {
            m_log << "menu\n" << menu;
        }
        for (const std::string& box : m_hooks->askedMessageBoxes())
        {
            m_log << "message box " << box << "\n";
        }
        m_log << "chunk " << Chunk(m_host, 1).size() << " bytes\n";
        WriteFile(m_folder / "editor-chunk.xml", Chunk(m_host, 1));
        // The editor is closed and its calls are recorded before the effect is unloaded; the log
        // is written last, when nothing more can be added.
        m_host.Dispatch(effEditClose);
        m_log << "host after close " << HostRecord(m_host) << "\n";
        m_host.Unload();
        Finish();
    }

private:
    // Each round is the host's idle call and then 25 virtual milliseconds, so Idle(4) lets the
    // editor's timers run for 100 milliseconds without waiting in real time.
    void Idle(int times)
    {
        for (int i = 0; i < times; ++i)
        {
            m_host.Dispatch(effEditIdle);
            m_hooks->advanceTime(25);
        }
    }
    // Presses the left button and moves in four steps, 3, 12, 21 and 30 pixels up and a third of
    // that to the right, so both vertical and horizontal controls react. Pumping after each step
    // lets the editor handle it as a move of its own.
    void Drag(int x, int y)
    {
        m_hooks->mouseMove(x, y);
        m_hooks->mouseButton(false, true);
        m_hooks->pumpUntilIdle();
        for (int dy = 3; dy <= 30; dy += 9)
        {
            m_hooks->mouseMove(x + dy / 3, y - dy);
            m_hooks->pumpUntilIdle();
        }
        m_hooks->mouseButton(false, false);
        m_hooks->pumpUntilIdle();
        Idle(1);
    }
    void Picture(const std::string& name)
    {
        ERect* rect = nullptr;
        m_host.Dispatch(effEditGetRect, 0, 0, &rect);
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = m_hooks->capture(m_window, &width, &height);
        headless::Image shown;
        // Without a rectangle the picture stays empty. Otherwise it is cut to the smaller of the
        // captured and the reported size, which also keeps the loops inside the captured pixels.
        if (rect != nullptr)
        {
            shown.width = std::min(width, rect->right - rect->left);
            shown.height = std::min(height, rect->bottom - rect->top);
            for (int y = 0; y < shown.height; ++y)
            {
                for (int x = 0; x < shown.width; ++x)
                {
                    // Rows are found by the captured width, not by the cut one, or each row would
                    // start at a wrong pixel. The mask drops the alpha byte, so only colours are
                    // compared.
                    shown.pixels.push_back(pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF);
                }
            }
        }
        headless::WritePng(shown, (m_folder / ("editor-" + name + ".png")).string());
    }
    void Finish() { WriteFile(m_folder / "editor.txt", m_log.str()); }

    std::string m_name;
    fs::path m_folder;
    fs::path m_copy;
    std::ostringstream m_log;
    const SHeadlessHostHooks* m_hooks = nullptr;
    void* m_window = nullptr;
    CPluginHost m_host;
};

/** The names of the table's deliverables, whose headless builds the build made beside them. */
std::vector<std::string> TableDeliverables()
{
    std::vector<std::string> names;
    for (const SDeliverableRow& row : kDeliverableTable)
    {
        names.emplace_back(row.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: record_behaviour BUILD_DIR OUT_DIR [NAME...]\n");
        return 2;
    }
    // Made absolute at the start, so each path built from them holds whatever the working
    // directory is later.
    const fs::path build = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::vector<std::string> names(argv + 3, argv + argc);
    if (names.empty())
    {
        names = TableDeliverables();
    }
    char pattern[] = "/tmp/record_behaviour_config_XXXXXX";
    // An empty settings folder for all recordings without an editor, so that the user's own
    // settings neither influence the result nor get changed.
    const std::string config = mkdtemp(pattern);
    for (const std::string& name : names)
    {
        std::fprintf(stderr, "record_behaviour: %s\n", name.c_str());
        const fs::path folder = out / name;
        fs::create_directories(folder);
        // Set again for each name, because the editor recorder of the name before pointed it at
        // its own folder, which is gone by now.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const std::string library = (build / "deliverables" / (name + ".so")).string();
        RecordDescription(library, folder);
        std::string sound;
        // Loaded only to work out the scenarios; each scenario then loads an effect of its own. If
        // it does not load, sound.txt is still written, but empty.
        CPluginHost probe;
        if (probe.Load(library))
        {
            for (const SScenario& scenario : Scenarios(probe))
            {
                sound += RunScenario(library, scenario) + "\n";
            }
        }
        probe.Unload();
        WriteFile(folder / "sound.txt", sound);
        RecordChunks(library, folder);
        // A temporary that lives only for this statement: its copy of the library and data is
        // removed before the next name begins.
        CEditorRecorder(build, name, folder).Record();
    }
    fs::remove_all(config);
    return 0;
}
