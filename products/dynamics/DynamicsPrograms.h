#pragma once

#include <cstdint>

class CPreset;

/** The stereo module's factory programs: "Reset" (every default) and 26 more, 31 values each. */
constexpr int32_t kStereoDynamicsProgramCount = 27;
/** The mono module's: the stereo ones without the two stereo-width programs, 30 values each. */
constexpr int32_t kMonoDynamicsProgramCount = 25;

/** The program records in order; built on first use, shared, never released. */
const CPreset* GetStereoDynamicsPrograms();
const CPreset* GetMonoDynamicsPrograms();
