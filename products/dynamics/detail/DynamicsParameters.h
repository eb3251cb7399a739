#pragma once

#include <cstdint>

/** Input positions shared by the stereo and the mono dynamics modules (the mono one stops before Link). */
enum EDynamicsInput : int32_t
{
    DynDryWet = 0,
    DynPreGain,
    DynFilterOn,
    DynLowCut,
    DynHighCut,
    DynListenSC,
    DynSCFilterOn,
    DynSCLowCut,
    DynSCHighCut,
    DynVcaOpto,
    DynPeakRms,
    DynAttack,
    DynHold,
    DynRelease,
    DynRmsAverage,
    DynUpThreshold,
    DynUpRatio,
    DynUpKnee,
    DynDownThreshold,
    DynDownRatio,
    DynDownKnee,
    DynMakeupGain,
    DynAutoGain,
    DynResetMaxInput,
    DynResetMaxOutput,
    DynOversampling,
    DynLimiterOn,
    DynHardSoft,
    DynLimiterRelease,
    DynPostGain,
    DynLink,
    DynStereoInputCount,
    DynMonoInputCount = DynLink
};

/** One input's description as both modules publish it (the mono module renames a few). */
struct DynamicsInputDescription
{
    const char* name;
    int32_t type;
    float min;
    float max;
    float defaultValue;
    const char* unit;
    const char* comment;
};

/** The stereo module's 31 inputs, in order. */
const DynamicsInputDescription* GetDynamicsInputDescriptions();
