#pragma once

#include <cstdint>

class IParamFunction;

/**
 * The thirteen response curves that bend a normalised value (0..1) between a
 * MIDI controller or a control and a parameter, numbered 0 ("Log3") to 12
 * ("Exp3"); 6 ("Linear") is the default. Curve 12 - n uses the functions of
 * curve n in swapped roles; "Log0" and "Exp0" are linear.
 */
constexpr int32_t kResponseCurveCount = 13;
constexpr int32_t kLinearResponseCurve = 6;

/**
 * Stores the shared instances of the curve's response function and of its
 * inverse. Any number outside 0..12 gives Identity for both. The functions
 * belong to the library: callers never delete them (Clone to own a copy).
 * Safe on any thread, the audio thread included.
 */
void GetResponseCurveFunctions(int32_t curve, IParamFunction*& response, IParamFunction*& inverse);

/** The name under which documents store the curve ("Log3" ... "Exp3"); null outside 0..12. */
const char* GetResponseCurveName(int32_t curve);

/** The number of the curve with exactly this name (case-sensitive); -1 when none matches. */
int32_t FindResponseCurve(const char* name);
