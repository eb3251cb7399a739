#pragma once

#include <cstdint>

/**
 * Registers every serialisable class of this library with the class factory,
 * in a fixed order: CMIDICCSetting (as itself), then each function class
 * under its class identifier paired with itself and paired with its function
 * interface, the swept histories last. A deliverable's start-up calls it once before any document is
 * read; a static library's self-registering objects would be dropped by the
 * linker, so nothing here registers on its own.
 *
 * Returns the number of pairs that were new in the registry: all of them
 * (kParamsRegistrationCount) on the first call, none on a second call, which
 * changes nothing.
 */
int32_t RegisterParamsClasses();

/** The number of factory registrations that RegisterParamsClasses makes. */
constexpr int32_t kParamsRegistrationCount = 59;
