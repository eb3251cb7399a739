#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dsptest
{
/**
 * A real recording for tests: `text` spoken by espeak-ng, resampled by sox to
 * `sampleRate` and stored as 16-bit samples, returned as floats in -1..1.
 * Made in a temporary folder that is removed afterwards; empty when either
 * tool fails.
 */
inline std::vector<float> SpokenRecording(const std::string& text, int32_t sampleRate)
{
    char pattern[] = "/tmp/spoken_recording_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
    {
        return {};
    }
    const std::string dir(folder);
    const std::string quiet = " >/dev/null 2>&1";
    const bool made =
        std::system(("timeout 60 espeak-ng -w " + dir + "/voice.wav \"" + text + "\"" + quiet).c_str()) ==
            0 &&
        std::system(("timeout 60 sox -V1 " + dir + "/voice.wav -r " + std::to_string(sampleRate) +
                     " -t raw -e signed-integer -b 16 -L -c 1 " + dir + "/voice.raw" + quiet)
                        .c_str()) == 0;
    std::vector<float> samples;
    if (made)
    {
        std::ifstream file(dir + "/voice.raw", std::ios::binary);
        unsigned char bytes[2];
        while (file.read(reinterpret_cast<char*>(bytes), 2))
        {
            samples.push_back(static_cast<int16_t>(bytes[0] | (bytes[1] << 8)) / 32768.0f);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return samples;
}
} // namespace dsptest
