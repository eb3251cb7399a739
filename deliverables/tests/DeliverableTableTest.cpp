// Every deliverable the build makes, through the same checks: the table comes
// from the build's list of deliverables, so a new deliverable is a new row.

#include "BuiltDeliverables.h"
#include "deliverables/table/DeliverableParts.h"
#include "deliverables/tests/DeliverableTestSupport.h"
#include "deliverables/tests/table/TestDeliverableTable.h"
#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

/**
 * Every library loaded here, in this process or through the project's host,
 * keeps its per-user folder inside a temporary folder of this program run.
 */
class CPrivateUserFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("deliverables_tests_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root);
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

private:
    std::filesystem::path m_root;
};

const ::testing::Environment* const g_privateUserFolder =
    ::testing::AddGlobalTestEnvironment(new CPrivateUserFolder);

/** Names the row in a failure message. */
void PrintTo(const SBuiltDeliverable& deliverable, std::ostream* stream)
{
    *stream << deliverable.name;
}

namespace
{
class DeliverableTable : public ::testing::TestWithParam<SBuiltDeliverable>
{
protected:
    const char* Path() const { return GetParam().path; }

    /** A loaded instance; fails the test when the library does not load. */
    void Load(CPluginHost& host) const { ASSERT_TRUE(host.Load(Path())) << host.Error(); }
};

intptr_t s_hostVersion = 2400;

intptr_t BareHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? s_hostVersion : 0;
}

/** Every input parameter at a value of its own, from `seed`; Bypass stays off. */
void SetVariedInputs(CPluginHost& host, int seed)
{
    AEffect* effect = host.Effect();
    for (const int index : InputParameters(host))
        if (index != 0)
            effect->setParameter(effect, index, static_cast<float>((index * 37 + seed) % 101) / 100.0f);
}

std::string Chunk(const CPluginHost& host, bool program)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
        return std::string();
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool SetChunk(const CPluginHost& host, const std::string& chunk, bool program)
{
    return host.Dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(chunk.size()),
                         const_cast<char*>(chunk.data())) == 1;
}

/**
 * A well-formed bank of 64 MB of program entries, built once for all deliverables: a million small
 * appends cost seconds under the sanitizers.
 */
const std::string& OversizedBankChunk()
{
    static const std::string chunk = []
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Presets>";
        text.reserve((64u << 20) + 64);
        char entry[80];
        for (int n = 0; text.size() < (64u << 20); ++n)
        {
            const int length =
                std::snprintf(entry, sizeof(entry), "<Preset%d><progName>x</progName></Preset%d>", n, n);
            text.append(entry, static_cast<size_t>(length));
        }
        text += "</Presets>";
        return text;
    }();
    return chunk;
}

std::vector<float> ParameterValues(const CPluginHost& host)
{
    AEffect* effect = host.Effect();
    std::vector<float> values;
    for (int i = 0; i < effect->numParams; ++i)
        values.push_back(effect->getParameter(effect, i));
    return values;
}
} // namespace

/** The row a built deliverable was made from, in the shipped table or the tests' own. */
const SDeliverableRow* RowOf(const char* name)
{
    const SDeliverableRow* row = FindDeliverableRow(name);
    return row != nullptr ? row : FindDeliverableRow(name, kTestDeliverableTable);
}

TEST_P(DeliverableTable, IsWhatItsRowSays)
{
    const SDeliverableRow* row = RowOf(GetParam().name);
    ASSERT_NE(row, nullptr) << "the build made a deliverable the table does not name";
    CPluginHost host;
    Load(host);
    EXPECT_EQ(host.Effect()->uniqueID, row->uniqueId);
    EXPECT_EQ(host.Effect()->numInputs, row->inputs);
    EXPECT_EQ(host.Effect()->numOutputs, row->outputs);
    const std::filesystem::path data =
        std::filesystem::path(Path()).parent_path() / (std::string(row->name) + " data");
    EXPECT_EQ(std::filesystem::exists(data / "Presets" / "factory.presets"), !BankLivesInMemory(*row));
    EXPECT_EQ(std::filesystem::exists(data / "Model" / "model.model"), row->modelFiles);
    EXPECT_EQ(std::filesystem::exists(data / "Skins"), std::strcmp(row->skinFamily, "") != 0)
        << "the skin parts";
}

// The table says where a bank lives, for the build; the profile it names says it for the effect.
TEST(DeliverableRows, KeepTheirBanksWhereTheirProfilesDo)
{
    for (const SDeliverableRow& row : kDeliverableTable)
    {
        const SGenerationProfile* profile = GenerationProfileOf(row);
        ASSERT_NE(profile, nullptr) << row.name;
        EXPECT_EQ(profile->bankSource == SGenerationProfile::EBankSource::Memory, BankLivesInMemory(row))
            << row.name;
    }
}

TEST_P(DeliverableTable, ExportsExactlyItsTwoEntries)
{
    EXPECT_EQ(DefinedSymbols(Path()), (std::vector<std::string>{"VSTPluginMain", "main"}));
}

TEST_P(DeliverableTable, BothEntriesAnswerAndRefuseAHostWithoutVersion)
{
    void* library = dlopen(Path(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = AEffect* (*)(audioMasterCallback);
    for (const char* name : {"VSTPluginMain", "main"})
    {
        auto entry = reinterpret_cast<Entry>(dlsym(library, name));
        ASSERT_NE(entry, nullptr) << name;

        s_hostVersion = 2400;
        AEffect* effect = entry(&BareHost);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->magic, kEffectMagic) << name;
        EXPECT_GT(effect->numParams, 0) << name;
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

        s_hostVersion = 0;
        EXPECT_EQ(entry(&BareHost), nullptr) << name;
    }
    s_hostVersion = 2400;
    dlclose(library);
}

TEST_P(DeliverableTable, ProgramAndBankChunksRoundTrip)
{
    CPluginHost first;
    Load(first);
    // A changed program in another slot than the first, so the bank carries more than the defaults.
    first.Dispatch(effSetProgram, 0, 3);
    SetVariedInputs(first, 5);
    const std::vector<float> values = ParameterValues(first);
    const std::string program = Chunk(first, true);
    const std::string bank = Chunk(first, false);
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(bank.empty());
    // Given back to the same instance, the bank comes out byte for byte, the counts of a factory bank
    // included.
    ASSERT_TRUE(SetChunk(first, bank, false));
    EXPECT_EQ(Chunk(first, false), bank);

    CPluginHost fromProgram;
    Load(fromProgram);
    ASSERT_TRUE(SetChunk(fromProgram, program, true));
    const std::vector<float> restored = ParameterValues(fromProgram);
    for (const int index : InputParameters(fromProgram))
        EXPECT_NEAR(restored[index], values[index], 2e-6f) << fromProgram.ParameterName(index);
    EXPECT_EQ(Chunk(fromProgram, true), program);

    // The bank's element order follows which programs were last stored, so the bank is compared program
    // by program: every program of the restored bank gives the same program chunk as the original's.
    CPluginHost fromBank;
    Load(fromBank);
    ASSERT_TRUE(SetChunk(fromBank, bank, false));
    for (int p = 0; p < first.Effect()->numPrograms; ++p)
    {
        first.Dispatch(effSetProgram, 0, p);
        fromBank.Dispatch(effSetProgram, 0, p);
        EXPECT_EQ(Chunk(fromBank, true), Chunk(first, true)) << "program " << p;
        EXPECT_EQ(fromBank.ProgramName(p), first.ProgramName(p)) << p;
    }
    fromBank.Dispatch(effSetProgram, 0, 3);
    const std::vector<float> inSlot = ParameterValues(fromBank);
    for (const int index : InputParameters(fromBank))
        EXPECT_NEAR(inSlot[index], values[index], 2e-6f) << fromBank.ParameterName(index);
}

// Random settings of every input, Bypass included, restored into a fresh instance, and from there into a
// third one and across a program switch. The first restore rounds each value to what a document holds;
// from then on the values come back exactly.
TEST_P(DeliverableTable, RandomSettingsRestoreValueForValue)
{
    CPluginHost source;
    Load(source);
    AEffect* effect = source.Effect();
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>()(GetParam().name)));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const int index : InputParameters(source))
        effect->setParameter(effect, index, index == 0 ? std::round(unit(random)) : unit(random));
    const std::vector<float> set = ParameterValues(source);
    const std::string chunk = Chunk(source, true);

    CPluginHost restored;
    Load(restored);
    ASSERT_TRUE(SetChunk(restored, chunk, true));
    const std::vector<float> values = ParameterValues(restored);
    for (const int index : InputParameters(restored))
        EXPECT_NEAR(values[index], set[index], 1e-5f) << restored.ParameterName(index);
    EXPECT_EQ(Chunk(restored, true), chunk);

    CPluginHost again;
    Load(again);
    ASSERT_TRUE(SetChunk(again, chunk, true));
    const std::vector<float> third = ParameterValues(again);
    for (const int index : InputParameters(again))
        EXPECT_EQ(third[index], values[index]) << again.ParameterName(index);

    restored.Dispatch(effSetProgram, 0, 1);
    restored.Dispatch(effSetProgram, 0, 0);
    const std::vector<float> back = ParameterValues(restored);
    for (const int index : InputParameters(restored))
        EXPECT_EQ(back[index], values[index]) << restored.ParameterName(index);
    EXPECT_EQ(Chunk(restored, true), chunk);
}

TEST_P(DeliverableTable, BankChunksAreBoundedAndHoldOnlyTheirPrograms)
{
    CPluginHost host;
    Load(host);
    const int programs = host.Effect()->numPrograms;
    host.Dispatch(effSetProgram, 0, 2);
    SetVariedInputs(host, 9);
    const std::string bank = Chunk(host, false);
    const std::string program = Chunk(host, true);
    ASSERT_NE(bank.find("</Presets>"), std::string::npos);

    // Longer than any document of this system (64 MB of program entries): refused unread, as a bank or as a
    // program, before the effect allocates anything.
    const std::string& huge = OversizedBankChunk();
    for (const bool asProgram : {false, true})
    {
        CAllocationScope scope;
        EXPECT_FALSE(SetChunk(host, huge, asProgram));
        EXPECT_EQ(scope.GetCount(), 0) << (asProgram ? "program" : "bank");
    }
    EXPECT_EQ(Chunk(host, false), bank);
    EXPECT_EQ(Chunk(host, true), program);

    // The saved bank with entries past the program count and a second entry for program 1: the programs
    // load from their first entries, and the bank keeps nothing else.
    const size_t begin = bank.find("<Preset0>") + std::string("<Preset0>").size();
    const std::string content = bank.substr(begin, bank.find("</Preset0>") - begin);
    ASSERT_NE(content.find("progName"), std::string::npos);
    auto renamed = [&content](int n)
    {
        const std::string name = "Preset" + std::to_string(n);
        return "<" + name + ">" + content + "</" + name + ">";
    };
    std::string extended = bank.substr(0, bank.rfind("</Presets>"));
    extended += renamed(1);
    for (int n = programs; n < programs + 500; ++n)
        extended += renamed(n);
    extended += "</Presets>";
    CPluginHost other;
    Load(other);
    ASSERT_TRUE(SetChunk(other, extended, false));
    EXPECT_LE(Chunk(other, false).size(), bank.size());
    for (int p = 0; p < programs; ++p)
    {
        host.Dispatch(effSetProgram, 0, p);
        other.Dispatch(effSetProgram, 0, p);
        EXPECT_EQ(Chunk(other, true), Chunk(host, true)) << "program " << p;
    }
}

TEST_P(DeliverableTable, BlocksOfEverySizeProcessWithoutAllocating)
{
    constexpr int kLargest = 4096;
    CPluginHost host;
    Load(host);
    host.SetBlockSize(kLargest);
    AEffect* effect = host.Effect();
    const SignalChannels input = Recording(kLargest, effect->numInputs);
    SignalChannels output(static_cast<size_t>(effect->numOutputs), std::vector<float>(kLargest));
    std::vector<float*> in, out;
    for (const auto& channel : input)
        in.push_back(const_cast<float*>(channel.data()));
    for (auto& channel : output)
        out.push_back(channel.data());

    {
        // The counter sees what the library allocates: the effect writes its program chunk on the heap.
        void* data = nullptr;
        CAllocationScope scope;
        host.Dispatch(effGetChunk, 1, 0, &data);
        ASSERT_GT(scope.GetCount(), 0);
    }

    // The host records what the effect reports (meter values) in a list of its own: room for it now, so
    // only the effect's allocations count.
    host.calls.reserve(1 << 16);
    host.Dispatch(effMainsChanged, 0, 1);
    // First with the defaults from the very first block, then after every setting has changed.
    for (const char* phase : {"defaults", "after a change of every setting"})
    {
        for (const int size : {1, 7, 64, kLargest})
        {
            CAllocationScope scope;
            host.ProcessBlock(in.data(), out.data(), size);
            EXPECT_EQ(scope.GetCount(), 0) << phase << ", block of " << size;
        }
        SetVariedInputs(host, 11);
    }
    host.Dispatch(effMainsChanged, 0, 0);
}

TEST_P(DeliverableTable, OutputDoesNotDependOnHowTheInputIsSplit)
{
    const int channels = [&]
    {
        CPluginHost probe;
        return probe.Load(Path()) ? probe.Effect()->numInputs : 0;
    }();
    ASSERT_GT(channels, 0);
    const SignalChannels input = Recording(3 * 4096 + 123, channels);
    std::vector<SignalChannels> outputs;
    for (const std::vector<int>& blocks : {std::vector<int>{4096}, std::vector<int>{1, 7, 64, 4096, 300, 13}})
    {
        CPluginHost host;
        Load(host);
        host.SetBlockSize(4096);
        SetVariedInputs(host, 5);
        outputs.push_back(ProcessInBlocks(host, input, blocks));
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t c = 0; c < outputs[0].size(); ++c)
    {
        ASSERT_EQ(outputs[0][c].size(), outputs[1][c].size());
        for (size_t i = 0; i < outputs[0][c].size(); ++i)
            ASSERT_EQ(outputs[0][c][i], outputs[1][c][i]) << "channel " << c << ", sample " << i;
    }
}

TEST_P(DeliverableTable, LeavesTheHostsBuffersAroundTheBlockAndItsInputAlone)
{
    constexpr int kGuard = 64;
    constexpr float kGuardValue = -12345.5f;
    constexpr int kLargest = 4096;
    CPluginHost host;
    Load(host);
    host.SetBlockSize(kLargest);
    SetVariedInputs(host, 3);
    AEffect* effect = host.Effect();
    const SignalChannels signal = Recording(kLargest, effect->numInputs);

    auto guarded = [&](size_t count, const std::vector<float>* content)
    {
        SignalChannels buffers(count, std::vector<float>(kLargest + 2 * kGuard, kGuardValue));
        if (content)
            for (size_t c = 0; c < count; ++c)
                std::copy(content[c].begin(), content[c].end(), buffers[c].begin() + kGuard);
        return buffers;
    };
    SignalChannels inputs = guarded(static_cast<size_t>(effect->numInputs), signal.data());
    SignalChannels outputs = guarded(static_cast<size_t>(effect->numOutputs), nullptr);
    const SignalChannels inputsBefore = inputs;
    std::vector<float*> in, out;
    for (auto& channel : inputs)
        in.push_back(channel.data() + kGuard);
    for (auto& channel : outputs)
        out.push_back(channel.data() + kGuard);

    host.Dispatch(effMainsChanged, 0, 1);
    for (const int size : {1, 7, 64, kLargest})
    {
        host.ProcessBlock(in.data(), out.data(), size);
        EXPECT_EQ(inputs, inputsBefore) << "block of " << size;
        for (size_t c = 0; c < outputs.size(); ++c)
            for (int i = 0; i < kGuard; ++i)
            {
                EXPECT_EQ(outputs[c][i], kGuardValue) << "before channel " << c << ", block of " << size;
                EXPECT_EQ(outputs[c][kGuard + size + i], kGuardValue)
                    << "after channel " << c << ", block of " << size;
            }
    }
    host.Dispatch(effMainsChanged, 0, 0);
}

TEST_P(DeliverableTable, HostileParameterValuesGiveFiniteOutput)
{
    for (const float value : {-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        // Every parameter, and every one but Bypass, which would otherwise hide the processing at 2.
        for (const bool withBypass : {true, false})
        {
            CPluginHost host;
            Load(host);
            AEffect* effect = host.Effect();
            for (int i = withBypass ? 0 : 1; i < effect->numParams; ++i)
                effect->setParameter(effect, i, value);
            for (int i = 0; i < effect->numParams; ++i)
            {
                const float read = effect->getParameter(effect, i);
                EXPECT_TRUE(read >= 0.0f && read <= 1.0f)
                    << value << ": " << host.ParameterName(i) << " " << read;
            }
            const SignalChannels output =
                ProcessInBlocks(host, Recording(44100, effect->numInputs), {64, 4096, 7, 512});
            int nonFinite = 0;
            for (const auto& channel : output)
                for (const float sample : channel)
                    nonFinite += std::isfinite(sample) ? 0 : 1;
            EXPECT_EQ(nonFinite, 0) << "every parameter " << (withBypass ? "" : "but Bypass ") << "at "
                                    << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Built, DeliverableTable, ::testing::ValuesIn(kBuiltDeliverables),
                         [](const ::testing::TestParamInfo<SBuiltDeliverable>& info)
                         { return std::string(info.param.name); });

// The leak checker's defaults for this test program.
//
// These tests load and unload plug-in libraries that have thread-local storage of their own. At exit the
// leak checker's thread walks each thread's dynamic thread-local blocks as the sanitizer runtime recorded
// them, and an unloaded library's entries are stale there: reading them crashes the checker ("Tracer caught
// signal 11") in some layouts of the program. Thread-local storage is left out of the checker's roots here;
// the heap, the stacks and the globals are still scanned, so a leak is still found.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "use_tls=0";
}
