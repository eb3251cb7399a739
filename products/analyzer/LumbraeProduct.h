#pragma once

#include <cstdint>

class IModuleInfo;

// The identity of the two analyzer deliverables: the stereo one hosts a
// CStereoSpectrumAnalyzerModule, the mono one a CSpectrumAnalyzerModule. They
// share the title, version and description record and differ in their unique
// identifiers and channel counts.

constexpr const char* kLumbraeTitle = "Torvane's Lumbrae Pro";
constexpr const char* kLumbraeVersion = "1.1";
constexpr const char* kLumbraeCredit = "Torvane Audio";
constexpr const char* kLumbraeWebAddress = "https://torvane.audio/lumbrae";

/** The four characters of a unique identifier as the host reads them, first character highest. */
constexpr int32_t FourCharacterId(const char (&text)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

/** lumbrae_st. */
constexpr int32_t kLumbraeStereoUniqueId = FourCharacterId("8u3s");
/** lumbrae_mono. */
constexpr int32_t kLumbraeMonoUniqueId = FourCharacterId("x258");

/** The plug-in description both deliverables hand to the effect: title, version, credit, web address. */
const IModuleInfo& GetLumbraeDescription();
