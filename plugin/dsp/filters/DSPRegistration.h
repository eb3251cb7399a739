#pragma once

#include <cstdint>

/**
 * Registers the serialisable classes of the DSP library with the class
 * factory: CBiquadGain and CBiquadPhaseShift, each under its class
 * identifier paired with itself and paired with the IParamFunction
 * identifier; and their value copiers for curve publication
 * (RegisterFunctionValueCopier). A deliverable's start-up calls it once, after
 * RegisterParamsClasses and before any document is read (self-registering
 * statics would be dropped from a static library by the linker).
 *
 * Returns true when every pair was new; a second call changes nothing and
 * returns false.
 */
bool RegisterDSPClasses();

/** The number of factory registrations that RegisterDSPClasses makes. */
constexpr int32_t kDSPRegistrationCount = 4;
