// vsthost: loads a VST 2 plug-in library and either describes it or runs a
// sound file through it.

#include "tools/vsthost/CPluginHost.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// Kept in step with Run and ProcessOptions by hand: the default of 512 shown here is set in
// ProcessOptions::block.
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

/** Chunk files larger than this are refused: no plug-in state comes near it. */
constexpr std::uintmax_t kLargestChunkFile = 64u << 20;
/** The most frames "tone" writes: a WAV file's data chunk holds at most 4 GiB of stereo floats. */
constexpr double kLongestTone = 4294967295.0 / 8.0 - 1.0;

/** One line: control characters of the message (from file names or libraries) become spaces. */
int Fail(std::string message)
{
    // A line feed or carriage return becomes a space, so the message stays on one line. It is
    // taken by value and changed in place.
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::fprintf(stderr, "vsthost: %s\n", message.c_str());
    // The exit status, so that callers can write "return Fail(...)". Usage printed for a command
    // line that fits no command gives 2 instead.
    return 1;
}

// Leaves the exit status alone: the run goes on and may still end in 0.
void Warn(const std::string& message)
{
    std::fprintf(stderr, "vsthost: warning: %s\n", message.c_str());
}

// Highest byte first: 0x41424344 gives "ABCD". Bytes outside printable ASCII become "?", so the
// result always has four characters.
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

// The whole text must be a number: "12x" fails because `end` stops at the "x". A sign is accepted,
// so callers check the range. `out` keeps its value on failure, which ApplySettings relies on.
bool ParseInt(const std::string& text, long& out)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise look like
    // a new one.
    errno = 0;
    // Decimal only: "010" is ten, not eight.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno || *end)
    {
        return false;
    }
    out = value;
    return true;
}

bool ParseFloat(const std::string& text, float& out)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof also accepts "inf" and "nan" and turns an overflow such as "1e50" into infinity;
    // isfinite refuses all three.
    if (*end || !std::isfinite(value))
    {
        return false;
    }
    out = value;
    return true;
}

bool IsOutputName(const std::string& name)
{
    // A name shorter than four characters compares unequal, so it needs no length check.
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
    {
        // A display of "-6.0 dB" with the label "dB" prints as "-6.0 dB", not "-6.0 dB dB".
        label.clear();
    }
    // The number in brackets is the normalised value, the scale that --param takes, while the text
    // before it is the plug-in's own wording.
    std::printf("  %d: %s = %s%s%s (%.6f)\n", i, host.ParameterName(i).c_str(), display.c_str(),
                label.empty() ? "" : " ", label.c_str(), static_cast<double>(e->getParameter(e, i)));
}

// Prints what the effect's fields and queries tell of a freshly loaded plug-in. The host's
// destructor unloads it on every way out.
int Info(const std::string& path)
{
    CPluginHost host;
    if (!host.Load(path))
    {
        return Fail(host.Error());
    }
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
    {
        PrintParameter(host, i);
    }
    std::printf("programs: %d\n", e->numPrograms);
    // After the parameters on purpose or not, this order matters: ProgramName may have to switch
    // programs to learn a name, while the values above were read before any switch.
    for (int32_t i = 0; i < e->numPrograms; ++i)
    {
        std::printf("  %d: %s\n", i, host.ProgramName(i).c_str());
    }
    return 0;
}

struct ProcessOptions
{
    long block = 512;
    // -1 means that none was asked for, and the plug-in stays on the program it starts with. Run
    // refuses negative numbers from the user.
    long program = -1;
    // In command-line order and applied in that order, so the last setting of a parameter wins.
    // The key is a name or an index, told apart in ApplySettings.
    std::vector<std::pair<std::string, float>> params;
    // Empty means that no chunk is loaded; chunkOut works the same way for saving.
    std::string chunkIn;
    std::string chunkOut;
    // Chooses the index sent with the chunk opcodes: 0 for the bank, 1 for a single program.
    bool bank = false;
    bool printOutputs = false;
};

/** A regular file of at most kLargestChunkFile bytes, read whole. */
bool ReadFile(const std::string& path, std::vector<char>& data)
{
    // With an error code these calls report a missing path as a value instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (error || size > kLargestChunkFile)
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    data.resize(static_cast<size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    // False when fewer bytes came than the size promised. An empty file counts as read and leaves
    // `data` empty.
    return static_cast<std::uintmax_t>(in.gcount()) == size;
}

/** The container libsndfile writes for the file name's extension; 0 when it knows none. */
int ContainerOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // extension() includes the dot, so a name ending in a bare dot gives "." and names no
    // container.
    if (extension.size() < 2)
    {
        return 0;
    }
    extension.erase(0, 1);
    // "OUT.WAV" must match "wav". The lambda takes an unsigned char because tolower is undefined
    // for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // This spelling and "aif" are settled here, before libsndfile's own list is asked.
    if (extension == "ogg")
    {
        return SF_FORMAT_OGG;
    }
    if (extension == "aif")
    {
        return SF_FORMAT_AIFF;
    }
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
    for (int i = 0; i < count; ++i)
    {
        SF_FORMAT_INFO info{};
        // The field goes in as a position in the list and comes back as the format code, so it is
        // set anew for each call.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) == 0 &&
            info.extension != nullptr && extension == info.extension)
        {
            // The first listed container with this extension wins. The mask keeps the container
            // bits and drops any encoding.
            return info.format & SF_FORMAT_TYPEMASK;
        }
    }
    return 0;
}

/**
 * The output format: the container of the output file's extension (else the
 * input's) with 32-bit float samples where the container takes them;
 * otherwise its best other encoding, and then the samples are clipped to full
 * scale (`clip`).
 */
bool ChooseOutputFormat(const SF_INFO& in, const std::string& outPath, SF_INFO& out, bool& clip)
{
    // An unknown or absent extension falls back on the input's container: "out.xyz" made from a
    // FLAC file is written as FLAC.
    const int named = ContainerOf(outPath);
    const int major = named != 0 ? named : in.format & SF_FORMAT_TYPEMASK;
    // In order of preference; the first that libsndfile accepts is taken. FLAC takes no floats,
    // for example, so it gets 24-bit samples. The check also looks at `out`'s channels and sample
    // rate, which the caller must have filled in.
    const int candidates[] = {major | SF_FORMAT_FLOAT, major | SF_FORMAT_PCM_24, major | SF_FORMAT_VORBIS,
                              major | (in.format & SF_FORMAT_SUBMASK), major | SF_FORMAT_PCM_16};
    for (int format : candidates)
    {
        out.format = format;
        if (sf_format_check(&out))
        {
            // Any encoding other than 32-bit float has its samples clipped before they are
            // written.
            clip = (format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
            return true;
        }
    }
    return false;
}

/** Clips the samples to -1..1 (a NaN becomes 0); returns how many were changed. */
long ClipToFullScale(std::vector<float>& samples)
{
    long clipped = 0;
    for (float& s : samples)
    {
        // A NaN fails both comparisons and so goes on to be replaced and counted, just as 1.5
        // becomes 1.
        if (s >= -1.0f && s <= 1.0f)
        {
            continue;
        }
        s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        ++clipped;
    }
    return clipped;
}

/** True when libsndfile found the header promising more data than the file holds. */
bool HeaderPromisesMore(SNDFILE* file)
{
    // Rests on the wording of libsndfile's log, and on its first 8 KB only: if the library phrased
    // the remark differently, this would answer false. The log belongs to the open handle, so ask
    // before sf_close.
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log));
    return std::strstr(log, "should be") != nullptr;
}

/** The file's samples, interleaved; a truncated file gives the frames it has. */
int ReadSound(const std::string& inPath, SF_INFO& inInfo, std::vector<float>& interleaved)
{
    // `inInfo` must come in zeroed, as Process passes it: libsndfile looks at its format field
    // even when reading.
    SNDFILE* in = sf_open(inPath.c_str(), SFM_READ, &inInfo);
    if (!in)
    {
        // There is no handle after a failed open; with a null one, sf_strerror tells of the last
        // failed open.
        return Fail("cannot read sound file " + inPath + ": " + sf_strerror(nullptr));
    }
    const bool truncated = HeaderPromisesMore(in);
    // One float for each channel of each frame: 10 stereo frames need 20.
    interleaved.resize(static_cast<size_t>(inInfo.frames) * static_cast<size_t>(inInfo.channels));
    const sf_count_t got = sf_readf_float(in, interleaved.data(), inInfo.frames);
    sf_close(in);
    if (got < 0)
    {
        return Fail("cannot read the samples of " + inPath);
    }
    // Two signs of the same trouble: libsndfile may already have cut `frames` down to what the
    // file holds, and then the counts agree and only the log tells.
    if (truncated || got != inInfo.frames)
    {
        Warn(inPath + " is truncated: its header promises more than the file holds; processing the " +
             std::to_string(static_cast<long long>(got)) + " frames it has");
        // Render and WriteSound take their length from here, so the unread end of the buffer is
        // never used.
        inInfo.frames = got;
    }
    return 0;
}

/** The program, then the chunk, then the parameters, as the options name them. */
int ApplySettings(CPluginHost& host, const ProcessOptions& options)
{
    // The order matters: a program chunk goes into the current program, so the program is chosen
    // first, and a chunk replaces parameter values, so single parameters come last.
    AEffect* e = host.Effect();
    if (options.program >= 0)
    {
        // Run can't check this upper limit, as the number of programs is known only once the
        // plug-in is loaded.
        if (options.program >= e->numPrograms)
        {
            return Fail("no program " + std::to_string(options.program));
        }
        host.Dispatch(effSetProgram, 0, options.program);
    }
    if (!options.chunkIn.empty())
    {
        std::vector<char> chunk;
        if (!ReadFile(options.chunkIn, chunk))
        {
            return Fail("cannot read chunk file " + options.chunkIn);
        }
        // An answer of 0 counts as a refusal. The buffer ends with this block, so it serves the
        // plug-in only during the call.
        if (!host.Dispatch(effSetChunk, options.bank ? 0 : 1, static_cast<intptr_t>(chunk.size()),
                           chunk.data()))
        {
            return Fail("the plug-in refused the chunk " + options.chunkIn);
        }
    }
    for (const auto& [key, value] : options.params)
    {
        long index = -1;
        // "3=0.5" sets parameter 3 and "Gain=0.5" looks the name up. A parameter whose name is
        // itself a number can therefore be set only by its index.
        if (!ParseInt(key, index))
        {
            index = host.FindParameter(key);
        }
        // Catches both an index out of range and the -1 of a name that wasn't found.
        if (index < 0 || index >= e->numParams)
        {
            return Fail("no parameter " + key);
        }
        e->setParameter(e, static_cast<int32_t>(index), value);
    }
    return 0;
}

/** The whole file through the plug-in in blocks of `block` frames; the outputs interleaved. */
std::vector<float> Render(CPluginHost& host, const SF_INFO& inInfo, const std::vector<float>& interleaved,
                          int32_t block)
{
    AEffect* e = host.Effect();
    const int32_t numIn = e->numInputs;
    const int32_t numOut = e->numOutputs;
    // The plug-in wants one buffer a channel, while the file's samples are interleaved, so each
    // block is split before the call and woven together after it.
    std::vector<std::vector<float>> inBuffers(static_cast<size_t>(numIn), std::vector<float>(block));
    std::vector<std::vector<float>> outBuffers(static_cast<size_t>(numOut), std::vector<float>(block));
    // These point into the buffers above, which must not be resized while the loop runs.
    std::vector<float*> inPtrs, outPtrs;
    for (auto& b : inBuffers)
    {
        inPtrs.push_back(b.data());
    }
    for (auto& b : outBuffers)
    {
        outPtrs.push_back(b.data());
    }
    // Exactly as long as the input: an echo or reverb still sounding after the last frame is not
    // rendered.
    std::vector<float> result(static_cast<size_t>(inInfo.frames) * static_cast<size_t>(numOut));

    // The plug-in is switched on before processing starts; the two calls after the loop undo this
    // in reverse order.
    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effStartProcess);
    for (sf_count_t start = 0; start < inInfo.frames; start += block)
    {
        // The last block may be shorter: 1000 frames in blocks of 512 go through as 512 and 488.
        const int32_t frames = static_cast<int32_t>(std::min<sf_count_t>(block, inInfo.frames - start));
        for (int32_t c = 0; c < numIn; ++c)
        {
            // A mono file feeds every input; extra inputs of a narrower file stay silent.
            const int source = inInfo.channels == 1 ? 0 : c;
            for (int32_t i = 0; i < frames; ++i)
            {
                // Frame times channels plus channel: the right sample of stereo frame 3 is at 3 *
                // 2 + 1 = 7.
                inBuffers[c][i] = source < inInfo.channels
                                      ? interleaved[static_cast<size_t>(start + i) * inInfo.channels + source]
                                      : 0.0f;
            }
        }
        host.ProcessBlock(inPtrs.data(), outPtrs.data(), frames);
        for (int32_t c = 0; c < numOut; ++c)
        {
            for (int32_t i = 0; i < frames; ++i)
            {
                // Counts in output channels, which may differ from the file's: a mono file through
                // a stereo plug-in gives a stereo result.
                result[static_cast<size_t>(start + i) * numOut + c] = outBuffers[c][i];
            }
        }
    }
    host.Dispatch(effStopProcess);
    host.Dispatch(effMainsChanged, 0, 0);
    return result;
}

/** The processed sound in the output file's format, clipped where that format takes no floats. */
int WriteSound(const std::string& inPath, const std::string& outPath, const SF_INFO& inInfo, int32_t numOut,
               std::vector<float>& result)
{
    // The rate comes from the input and the channels from the plug-in; ChooseOutputFormat fills in
    // the format. With no outputs no format fits, and the run ends there.
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = numOut;
    bool clip = false;
    if (!ChooseOutputFormat(inInfo, outPath, outInfo, clip))
    {
        return Fail("no output format for " + std::to_string(numOut) + " channels like " + inPath);
    }
    // Changes `result` in place, before libsndfile converts the samples.
    const long clipped = clip ? ClipToFullScale(result) : 0;
    SNDFILE* out = sf_open(outPath.c_str(), SFM_WRITE, &outInfo);
    if (!out)
    {
        return Fail("cannot write sound file " + outPath + ": " + sf_strerror(nullptr));
    }
    // Counts frames, not samples: `result` must hold inInfo.frames * numOut floats.
    const sf_count_t written = sf_writef_float(out, result.data(), inInfo.frames);
    sf_close(out);
    if (written != inInfo.frames)
    {
        return Fail("cannot write all samples to " + outPath);
    }
    // The count is of single samples rather than frames and includes NaNs that became 0.
    if (clipped > 0)
    {
        Warn(std::to_string(clipped) + " samples above full scale were clipped: " + outPath +
             "'s format takes no float samples");
    }
    return 0;
}

int WriteChunk(CPluginHost& host, const ProcessOptions& options)
{
    void* data = nullptr;
    // The plug-in sets `data` to memory of its own and returns the size. The bytes are written out
    // at once and are not freed here.
    const intptr_t size = host.Dispatch(effGetChunk, options.bank ? 0 : 1, 0, &data);
    if (size <= 0 || !data)
    {
        return Fail("the plug-in gave no chunk");
    }
    std::ofstream chunk(options.chunkOut, std::ios::binary);
    chunk.write(static_cast<const char*>(data), size);
    // Closed before the check, so that an error while flushing the last bytes shows too. A file
    // that could not be opened also ends up here, as the stream stays failed.
    chunk.close();
    if (!chunk)
    {
        return Fail("cannot write chunk file " + options.chunkOut);
    }
    return 0;
}

int Process(const std::string& path, const std::string& inPath, const std::string& outPath,
            const ProcessOptions& options)
{
    SF_INFO inInfo{};
    std::vector<float> interleaved;
    // Read before the plug-in is loaded, so a bad sound file ends the run without starting it.
    if (const int failed = ReadSound(inPath, inInfo, interleaved); failed != 0)
    {
        return failed;
    }

    CPluginHost host;
    if (!host.Load(path))
    {
        return Fail(host.Error());
    }
    AEffect* e = host.Effect();
    // A mono file always passes, since Render feeds it to every input. Otherwise the file may have
    // fewer channels than the plug-in has inputs but not more: a stereo file is refused by a
    // plug-in with one input.
    if (inInfo.channels > 1 && inInfo.channels > e->numInputs)
    {
        return Fail(inPath + " has " + std::to_string(inInfo.channels) + " channels; the plug-in takes " +
                    std::to_string(e->numInputs) + " (or a mono file)");
    }
    // Rate and block size are settled before Render switches the plug-in on. The block size is
    // also the most frames that Render passes at once.
    host.SetSampleRate(static_cast<float>(inInfo.samplerate));
    host.SetBlockSize(static_cast<int32_t>(options.block));
    if (const int failed = ApplySettings(host, options); failed != 0)
    {
        return failed;
    }

    const int32_t numOut = e->numOutputs;
    std::vector<float> result = Render(host, inInfo, interleaved, static_cast<int32_t>(options.block));
    // The sound first: a bad chunk path must not lose the processed audio.
    if (const int failed = WriteSound(inPath, outPath, inInfo, numOut, result); failed != 0)
    {
        return failed;
    }
    // Saved after the processing, so it holds the state that the run left behind.
    if (!options.chunkOut.empty())
    {
        if (const int failed = WriteChunk(host, options); failed != 0)
        {
            return failed;
        }
    }

    // Read once the last block has gone through, while the plug-in is still loaded, so the values
    // are those left by the whole file.
    if (options.printOutputs)
    {
        std::printf("outputs:\n");
        for (int32_t i = 0; i < e->numParams; ++i)
        {
            if (IsOutputName(host.ParameterName(i)))
            {
                PrintParameter(host, i);
            }
        }
    }
    std::printf("processed %ld frames at %d Hz: %s -> %s\n", static_cast<long>(inInfo.frames),
                inInfo.samplerate, inPath.c_str(), outPath.c_str());
    return 0;
}

int Tone(const std::string& outPath, float seconds, float rate, float freq)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // Whole frames only: 2 seconds at 44100 Hz make 88200. Worked out in double, so the product
    // can be held against the limit before it becomes an integer.
    const double length = std::floor(static_cast<double>(seconds) * static_cast<double>(rate));
    // The rate was cut to an integer above, so 0.5 has become 0 and is refused.
    if (info.samplerate < 1)
    {
        return Fail("bad sample rate " + std::to_string(rate));
    }
    if (length > kLongestTone)
    {
        return Fail("tone too long: " + std::to_string(static_cast<long long>(length)) + " frames, at most " +
                    std::to_string(static_cast<long long>(kLongestTone)) + " fit a WAV file");
    }
    const auto frames = static_cast<sf_count_t>(length);
    SNDFILE* out = sf_open(outPath.c_str(), SFM_WRITE, &info);
    if (!out)
    {
        return Fail("cannot write sound file " + outPath + ": " + sf_strerror(nullptr));
    }
    // Written in pieces: a long tone needs no memory of its length.
    constexpr sf_count_t kPiece = 65536;
    std::vector<float> data(static_cast<size_t>(kPiece) * 2);
    const double pi = 3.14159265358979323846;
    sf_count_t written = 0;
    for (sf_count_t first = 0; first < frames; first += kPiece)
    {
        // 88200 frames are written as 65536 and then 22664.
        const sf_count_t n = std::min(kPiece, frames - first);
        for (sf_count_t i = 0; i < n; ++i)
        {
            // Time runs from the start of the tone, not of the piece, so the waves continue
            // smoothly from one piece to the next.
            const double t = static_cast<double>(first + i) / rate;
            const double a = 0.5 * std::sin(2 * pi * freq * t);
            // 5.5 times the frequency, 2420 Hz for 440. It is added on the left and subtracted on
            // the right, so the channels differ, and the peak stays within 0.5 + 0.1 = 0.6.
            const double b = 0.1 * std::sin(2 * pi * freq * 5.5 * t);
            data[static_cast<size_t>(i) * 2] = static_cast<float>(a + b);
            data[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(a - b);
        }
        const sf_count_t done = sf_writef_float(out, data.data(), n);
        written += done;
        // A short write ends the loop; the totals compared after closing then report the failure.
        if (done != n)
        {
            break;
        }
    }
    sf_close(out);
    if (written != frames)
    {
        return Fail("cannot write all samples to " + outPath);
    }
    std::printf("wrote %ld frames at %d Hz to %s\n", static_cast<long>(frames), info.samplerate,
                outPath.c_str());
    return 0;
}
// Picks the command and reads its options; each is checked before any file is touched. A command
// with the wrong number of arguments falls through to the usage text at the end.
int Run(const std::vector<std::string>& args)
{
    if (args.empty() || args[0] == "-h" || args[0] == "--help")
    {
        // Help that was asked for goes to stdout with status 0; an empty command line gets the
        // same text on stderr with status 2.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    // Moves `i` on to the value, so the loop's own step then goes to the next option. Null when
    // the option is the last argument.
    auto needValue = [&](size_t& i) -> const std::string*
    { return i + 1 < args.size() ? &args[++i] : nullptr; };

    if (command == "info" && args.size() == 2)
    {
        return Info(args[1]);
    }

    if (command == "process" && args.size() >= 4)
    {
        ProcessOptions options;
        for (size_t i = 4; i < args.size(); ++i)
        {
            const std::string& option = args[i];
            // The flags are tested first because they take no value; the assignment in the
            // condition after them fetches one for every other option. An unknown option at the
            // very end is thus reported as needing a value.
            const std::string* value = nullptr;
            if (option == "--bank")
            {
                options.bank = true;
            }
            else if (option == "--print-outputs")
            {
                options.printOutputs = true;
            }
            else if (!(value = needValue(i)))
            {
                return Fail("option " + option + " needs a value");
            }
            else if (option == "--block")
            {
                // The upper limit also keeps the number within the int32_t that Process casts it
                // to.
                if (!ParseInt(*value, options.block) || options.block < 1 || options.block > 65536)
                {
                    return Fail("bad block size " + *value);
                }
            }
            else if (option == "--program")
            {
                if (!ParseInt(*value, options.program) || options.program < 0)
                {
                    return Fail("bad program " + *value);
                }
            }
            else if (option == "--param")
            {
                // The last "=" divides, so a name may contain one: "A=B=0.5" sets "A=B" to 0.5.
                const size_t eq = value->rfind('=');
                float v = 0;
                if (eq == std::string::npos || !ParseFloat(value->substr(eq + 1), v) || v < 0 || v > 1)
                {
                    return Fail("bad parameter setting " + *value + " (NAME=VALUE, value 0..1)");
                }
                options.params.emplace_back(value->substr(0, eq), v);
            }
            else if (option == "--chunk-in")
            {
                options.chunkIn = *value;
            }
            else if (option == "--chunk-out")
            {
                options.chunkOut = *value;
            }
            else
            {
                return Fail("unknown option " + option);
            }
        }
        return Process(args[1], args[2], args[3], options);
    }

    if (command == "tone" && args.size() >= 2)
    {
        float seconds = 2, rate = 44100, freq = 440;
        for (size_t i = 2; i < args.size(); ++i)
        {
            const std::string& option = args[i];
            // Fetched before the name is known to be good, so a null is judged only after the
            // unknown-option check.
            const std::string* value = needValue(i);
            // Points at the variable that the option sets, so one check serves all three.
            float* target = option == "--seconds" ? &seconds
                            : option == "--rate"  ? &rate
                            : option == "--freq"  ? &freq
                                                  : nullptr;
            if (!target)
            {
                return Fail("unknown option " + option);
            }
            // ParseFloat stores straight into the variable and the range is checked afterwards; a
            // bad value ends the run, so it is never used. The limit of 1e6 keeps the rate within
            // an int.
            if (!value || !ParseFloat(*value, *target) || *target <= 0 || *target > 1e6f)
            {
                return Fail("option " + option + " needs a positive number");
            }
        }
        return Tone(args[1], seconds, rate, freq);
    }

    std::fputs(kUsage, stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // Whatever goes wrong ends in one line and a non-zero status, never an abort.
    try
    {
        // Skips the program's own name, so args[0] is the command.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::bad_alloc&)
    {
        // Stands before std::exception, its base class, which would otherwise catch it first.
        return Fail("out of memory");
    }
    catch (const std::exception& error)
    {
        return Fail(error.what());
    }
    catch (...)
    {
        return Fail("unexpected error");
    }
}
