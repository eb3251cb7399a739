#pragma once

#include <cstdint>

/**
 * Registers the dynamics products' function classes with the class factory:
 * CoreDSP::CdBCompFunction, CAffineParamFunction and CJoinedParamFunctions,
 * each under its class identifier paired with itself and paired with the
 * IParamFunction identifier. A dynamics deliverable's start-up calls it once,
 * after RegisterParamsClasses.
 *
 * Returns the number of pairs that were new in the registry.
 */
int32_t RegisterDynamicsClasses();

/** The number of factory registrations that RegisterDynamicsClasses makes. */
constexpr int32_t kDynamicsRegistrationCount = 6;

/**
 * Lets the effect publish the dynamics modules' curves (built from these
 * function classes) into storage prepared beforehand, without allocating on
 * the audio thread. A dynamics deliverable's start-up calls it once.
 */
bool RegisterDynamicsCurveCopiers();
