// vsthost: loads a VST 2 plug-in library and either describes it or runs a
// sound file through it.

#include "tools/vsthost/CPluginHost.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kUsage =
    "usage:\n"
    "  vsthost info PLUGIN\n"
    "  vsthost process PLUGIN IN OUT [options]\n"
    "      --block N              block size in samples (default 512)\n"
    "      --program N            choose a program before processing\n"
    "      --param NAME|INDEX=V   set a parameter (normalised 0..1); repeatable\n"
    "      --chunk-in FILE        load a state chunk before processing\n"
    "      --chunk-out FILE       save the state chunk after processing\n"
    "      --bank                 the chunks are banks (default: one program)\n"
    "      --print-outputs        print the output parameters (\"OUT:\" names) at the end\n"
    "  vsthost tone OUT [--seconds S] [--rate R] [--freq F]\n"
    "      writes a stereo test signal (a sine with a quieter second tone)\n";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vsthost: %s\n", message.c_str());
    return 1;
}

std::string FourChars(int32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

bool ParseInt(const std::string& text, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (errno || *end)
        return false;
    out = value;
    return true;
}

bool ParseFloat(const std::string& text, float& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (*end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool IsOutputName(const std::string& name)
{
    return name.compare(0, 4, "OUT:") == 0;
}

void PrintParameter(const CPluginHost& host, int32_t i)
{
    AEffect* e = host.Effect();
    const std::string display = host.ParameterDisplay(i);
    std::string label = host.ParameterLabel(i);
    // Some plug-ins put the unit in the display text already.
    if (!label.empty() && display.size() >= label.size() &&
        display.compare(display.size() - label.size(), label.size(), label) == 0)
        label.clear();
    std::printf("  %d: %s = %s%s%s (%.6f)\n", i, host.ParameterName(i).c_str(), display.c_str(),
                label.empty() ? "" : " ", label.c_str(), static_cast<double>(e->getParameter(e, i)));
}

int Info(const std::string& path)
{
    CPluginHost host;
    if (!host.Load(path))
        return Fail(host.Error());
    AEffect* e = host.Effect();
    std::printf("name: %s\n", host.EffectName().c_str());
    std::printf("vendor: %s\n", host.VendorString().c_str());
    std::printf("product: %s\n", host.ProductString().c_str());
    std::printf("vendor version: %ld\n", static_cast<long>(host.Dispatch(effGetVendorVersion)));
    std::printf("unique id: %d 0x%08X '%s'\n", e->uniqueID, static_cast<uint32_t>(e->uniqueID),
                FourChars(e->uniqueID).c_str());
    std::printf("version: %d\n", e->version);
    std::printf("vst version: %ld\n", static_cast<long>(host.Dispatch(effGetVstVersion)));
    std::printf("inputs: %d\n", e->numInputs);
    std::printf("outputs: %d\n", e->numOutputs);
    std::printf("flags: 0x%X%s%s%s%s\n", static_cast<uint32_t>(e->flags),
                (e->flags & effFlagsHasEditor) ? " editor" : "", (e->flags & effFlagsCanMono) ? " mono" : "",
                (e->flags & effFlagsCanReplacing) ? " replacing" : "",
                (e->flags & effFlagsProgramChunks) ? " chunks" : "");
    std::printf("initial delay: %d\n", e->initialDelay);
    std::printf("parameters: %d\n", e->numParams);
    for (int32_t i = 0; i < e->numParams; ++i)
        PrintParameter(host, i);
    std::printf("programs: %d\n", e->numPrograms);
    for (int32_t i = 0; i < e->numPrograms; ++i)
        std::printf("  %d: %s\n", i, host.ProgramName(i).c_str());
    return 0;
}

struct ProcessOptions
{
    long block = 512;
    long program = -1;
    std::vector<std::pair<std::string, float>> params;
    std::string chunkIn;
    std::string chunkOut;
    bool bank = false;
    bool printOutputs = false;
};

bool ReadFile(const std::string& path, std::vector<char>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Process(const std::string& path, const std::string& inPath, const std::string& outPath,
            const ProcessOptions& options)
{
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(inPath.c_str(), SFM_READ, &inInfo);
    if (!in)
        return Fail("cannot read sound file " + inPath + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<size_t>(inInfo.frames) * static_cast<size_t>(inInfo.channels));
    const sf_count_t got = sf_readf_float(in, interleaved.data(), inInfo.frames);
    sf_close(in);
    if (got != inInfo.frames)
        return Fail("cannot read all samples of " + inPath);

    CPluginHost host;
    if (!host.Load(path))
        return Fail(host.Error());
    AEffect* e = host.Effect();
    host.SetSampleRate(static_cast<float>(inInfo.samplerate));
    host.SetBlockSize(static_cast<int32_t>(options.block));

    if (options.program >= 0)
    {
        if (options.program >= e->numPrograms)
            return Fail("no program " + std::to_string(options.program));
        host.Dispatch(effSetProgram, 0, options.program);
    }
    if (!options.chunkIn.empty())
    {
        std::vector<char> chunk;
        if (!ReadFile(options.chunkIn, chunk))
            return Fail("cannot read chunk file " + options.chunkIn);
        if (!host.Dispatch(effSetChunk, options.bank ? 0 : 1, static_cast<intptr_t>(chunk.size()), chunk.data()))
            return Fail("the plug-in refused the chunk " + options.chunkIn);
    }
    for (const auto& [key, value] : options.params)
    {
        long index = -1;
        if (!ParseInt(key, index))
            index = host.FindParameter(key);
        if (index < 0 || index >= e->numParams)
            return Fail("no parameter " + key);
        e->setParameter(e, static_cast<int32_t>(index), value);
    }

    const int32_t numIn = e->numInputs;
    const int32_t numOut = e->numOutputs;
    const int32_t block = static_cast<int32_t>(options.block);
    std::vector<std::vector<float>> inBuffers(static_cast<size_t>(numIn), std::vector<float>(block));
    std::vector<std::vector<float>> outBuffers(static_cast<size_t>(numOut), std::vector<float>(block));
    std::vector<float*> inPtrs, outPtrs;
    for (auto& b : inBuffers)
        inPtrs.push_back(b.data());
    for (auto& b : outBuffers)
        outPtrs.push_back(b.data());
    std::vector<float> result(static_cast<size_t>(inInfo.frames) * static_cast<size_t>(numOut));

    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effStartProcess);
    for (sf_count_t start = 0; start < inInfo.frames; start += block)
    {
        const int32_t frames = static_cast<int32_t>(std::min<sf_count_t>(block, inInfo.frames - start));
        for (int32_t c = 0; c < numIn; ++c)
        {
            // A mono file feeds every input; extra inputs of a narrower file stay silent.
            const int source = inInfo.channels == 1 ? 0 : c;
            for (int32_t i = 0; i < frames; ++i)
                inBuffers[c][i] = source < inInfo.channels
                                      ? interleaved[static_cast<size_t>(start + i) * inInfo.channels + source]
                                      : 0.0f;
        }
        host.ProcessBlock(inPtrs.data(), outPtrs.data(), frames);
        for (int32_t c = 0; c < numOut; ++c)
            for (int32_t i = 0; i < frames; ++i)
                result[static_cast<size_t>(start + i) * numOut + c] = outBuffers[c][i];
    }
    host.Dispatch(effStopProcess);
    host.Dispatch(effMainsChanged, 0, 0);

    if (!options.chunkOut.empty())
    {
        void* data = nullptr;
        const intptr_t size = host.Dispatch(effGetChunk, options.bank ? 0 : 1, 0, &data);
        if (size <= 0 || !data)
            return Fail("the plug-in gave no chunk");
        std::ofstream out(options.chunkOut, std::ios::binary);
        out.write(static_cast<const char*>(data), size);
        if (!out)
            return Fail("cannot write chunk file " + options.chunkOut);
    }

    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = numOut;
    outInfo.format = (inInfo.format & SF_FORMAT_TYPEMASK) | SF_FORMAT_FLOAT;
    if (!sf_format_check(&outInfo))
        outInfo.format = inInfo.format;
    SNDFILE* out = sf_open(outPath.c_str(), SFM_WRITE, &outInfo);
    if (!out)
        return Fail("cannot write sound file " + outPath + ": " + sf_strerror(nullptr));
    const sf_count_t written = sf_writef_float(out, result.data(), inInfo.frames);
    sf_close(out);
    if (written != inInfo.frames)
        return Fail("cannot write all samples to " + outPath);

    if (options.printOutputs)
    {
        std::printf("outputs:\n");
        for (int32_t i = 0; i < e->numParams; ++i)
            if (IsOutputName(host.ParameterName(i)))
                PrintParameter(host, i);
    }
    std::printf("processed %ld frames at %d Hz: %s -> %s\n", static_cast<long>(inInfo.frames), inInfo.samplerate,
                inPath.c_str(), outPath.c_str());
    return 0;
}

int Tone(const std::string& outPath, float seconds, float rate, float freq)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    const double pi = 3.14159265358979323846;
    for (sf_count_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double a = 0.5 * std::sin(2 * pi * freq * t);
        const double b = 0.1 * std::sin(2 * pi * freq * 5.5 * t);
        data[static_cast<size_t>(i) * 2] = static_cast<float>(a + b);
        data[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(a - b);
    }
    SNDFILE* out = sf_open(outPath.c_str(), SFM_WRITE, &info);
    if (!out)
        return Fail("cannot write sound file " + outPath + ": " + sf_strerror(nullptr));
    const sf_count_t written = sf_writef_float(out, data.data(), frames);
    sf_close(out);
    if (written != frames)
        return Fail("cannot write all samples to " + outPath);
    std::printf("wrote %ld frames at %d Hz to %s\n", static_cast<long>(frames), info.samplerate, outPath.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help")
    {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    auto needValue = [&](size_t& i) -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };

    if (command == "info" && args.size() == 2)
        return Info(args[1]);

    if (command == "process" && args.size() >= 4)
    {
        ProcessOptions options;
        for (size_t i = 4; i < args.size(); ++i)
        {
            const std::string& option = args[i];
            const std::string* value = nullptr;
            if (option == "--bank")
                options.bank = true;
            else if (option == "--print-outputs")
                options.printOutputs = true;
            else if (!(value = needValue(i)))
                return Fail("option " + option + " needs a value");
            else if (option == "--block")
            {
                if (!ParseInt(*value, options.block) || options.block < 1 || options.block > 65536)
                    return Fail("bad block size " + *value);
            }
            else if (option == "--program")
            {
                if (!ParseInt(*value, options.program) || options.program < 0)
                    return Fail("bad program " + *value);
            }
            else if (option == "--param")
            {
                const size_t eq = value->rfind('=');
                float v = 0;
                if (eq == std::string::npos || !ParseFloat(value->substr(eq + 1), v) || v < 0 || v > 1)
                    return Fail("bad parameter setting " + *value + " (NAME=VALUE, value 0..1)");
                options.params.emplace_back(value->substr(0, eq), v);
            }
            else if (option == "--chunk-in")
                options.chunkIn = *value;
            else if (option == "--chunk-out")
                options.chunkOut = *value;
            else
                return Fail("unknown option " + option);
        }
        return Process(args[1], args[2], args[3], options);
    }

    if (command == "tone" && args.size() >= 2)
    {
        float seconds = 2, rate = 44100, freq = 440;
        for (size_t i = 2; i < args.size(); ++i)
        {
            const std::string& option = args[i];
            const std::string* value = needValue(i);
            float* target = option == "--seconds" ? &seconds : option == "--rate" ? &rate : option == "--freq" ? &freq : nullptr;
            if (!target)
                return Fail("unknown option " + option);
            if (!value || !ParseFloat(*value, *target) || *target <= 0 || *target > 1e6f)
                return Fail("option " + option + " needs a positive number");
        }
        return Tone(args[1], seconds, rate, freq);
    }

    std::fputs(kUsage, stderr);
    return 2;
}
