#pragma once

#include <cstdint>

/**
 * Registers the function classes of measured curves with the class factory,
 * each under its class identifier paired with itself and paired with
 * IParamFunction, in this order: the spline and the linear lookup-table
 * functions, the envelope transform, the combination. Only the deliverables
 * that carry these curves call it, once at start-up, after
 * RegisterParamsClasses (the combination's defaults are that library's
 * shared functions).
 *
 * Returns the number of pairs that were new in the registry.
 */
int32_t RegisterCurveFunctionClasses();

/** The number of factory registrations that RegisterCurveFunctionClasses makes. */
constexpr int32_t kCurveFunctionsRegistrationCount = 8;
