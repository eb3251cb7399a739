#pragma once

#include <cstdint>

class IModuleInfo;

/**
 * What the dynamics deliverables hand to the effect factory besides their
 * product module: the shared plug-in description and each edition's unique
 * identifier (the four characters read as a big-endian 32-bit value).
 */
namespace brenmoor
{
constexpr const char* kTitle = "Brenmoor";
constexpr const char* kVersion = "1.4";
constexpr const char* kCredit = "Torvane Audio";
constexpr const char* kWebAddress = "https://torvane.audio/brenmoor";

constexpr const char* kStereoUniqueIdText = "9yd1";
constexpr int32_t kStereoUniqueId = 0x39796431;
constexpr const char* kMonoUniqueIdText = "480e";
constexpr int32_t kMonoUniqueId = 0x34383065;

/** The product description of both editions: title, version, credit line and web address. */
const IModuleInfo& GetProductDescription();
} // namespace brenmoor
