/*
 * Keeps one constant table of the dynamics modules' inputs, in the units the host sees, and hands
 * out a pointer to its first row. The engine indexes it by EDynamicsInput to hold host values to
 * their range, to replace NaN by the default and to limit ramp steps to the width of the range.
 * Conversion to internal units happens afterwards in the engine.
 */
#include "products/dynamics/detail/DynamicsParameters.h"

const DynamicsInputDescription* GetDynamicsInputDescriptions()
{
    // Rows must follow EDynamicsInput exactly. A missing row still compiles and leaves a zeroed
    // last entry with a null name. Names are not unique ("Release" appears for DynRelease and
    // DynLimiterRelease), so look rows up by position. As an example of the limits, an Attack of
    // 7000 is held at 5000 and a NaN becomes 0.1.
    static const DynamicsInputDescription s_descriptions[DynStereoInputCount] = {
        {"Dry-Wet", 2, 0.0f, 100.0f, 100.0f, "%", "amount of wet signal"},
        {"Pre-Gain", 2, -20.0f, 20.0f, 0.0f, "dB", "Input gain"},
        {"Filter On", 0, 0.0f, 1.0f, 0.0f, "", "Activate filter"},
        {"Low Cut", 2, 5.0f, 10000.0f, 5.0f, "Hz", ""},
        {"High Cut", 2, 100.0f, 22000.0f, 22000.0f, "Hz", ""},
        {"Listen SC", 0, 0.0f, 1.0f, 0.0f, "", "Listen filtered signal"},
        {"SC Filter On", 0, 0.0f, 1.0f, 0.0f, "", "Activate filter"},
        {"SC Low Cut", 2, 5.0f, 10000.0f, 5.0f, "Hz", ""},
        {"SC High Cut", 2, 100.0f, 22000.0f, 22000.0f, "Hz", ""},
        {"VCA-Opto", 2, 0.0f, 100.0f, 0.0f, "%", "Compressor Mode"},
        {"Peak-RMS", 2, 0.0f, 100.0f, 0.0f, "%", "Enevelope detection mode"},
        {"Attack", 2, 0.0f, 5000.0f, 0.1f, "ms", ""},
        {"Hold", 2, 0.0f, 5000.0f, 0.0f, "ms", ""},
        {"Release", 2, 0.0f, 5000.0f, 700.0f, "ms", ""},
        {"RMS average", 2, 1.0f, 5000.0f, 700.0f, "ms", ""},
        {"Up Threshold", 2, -60.0f, 0.0f, 0.0f, "dB", "Threshold for the limiter"},
        {"Up Ratio", 2, 0.0f, 2.0f, 1.0f, "", "Compression ratio"},
        {"Up Knee", 2, 0.0f, 30.0f, 0.0f, "dB", "Knee for the limiter"},
        {"Down Threshold", 2, -60.0f, 0.0f, -60.0f, "dB", "Threshold for the expander"},
        {"Down Ratio", 2, 0.0f, 30.0f, 1.0f, "", "Expanding ratio"},
        {"Down Knee", 2, 0.0f, 30.0f, 0.0f, "dB", "Knee for the expansion"},
        {"Makeup Gain", 2, -60.0f, 60.0f, 0.0f, "dB", "post compression stage gain"},
        {"Auto-Gain", 0, 0.0f, 1.0f, 1.0f, "", "auto set output gain"},
        {"Reset Max Input", 0, 0.0f, 1.0f, 0.0f, "", "reset maximum input value"},
        {"Reset Max Output", 0, 0.0f, 1.0f, 0.0f, "", "reset maximum output value"},
        {"Oversampling", 1, 0.0f, 2.0f, 0.0f, "stages", "2x over sampling stages"},
        {"Limiter On", 0, 0.0f, 1.0f, 0.0f, "", "enable/disable brickwall"},
        {"Hard-Soft", 2, 0.0f, 100.0f, 0.0f, "%", ""},
        {"Release", 2, 0.0f, 1000.0f, 700.0f, "ms", ""},
        {"Post Gain", 2, -20.0f, 20.0f, 0.0f, "dB", ""},
        {"(L)/(R) Link", 1, 0.0f, 4.0f, 0.0f, "", "0:none, 1:average, 2:min, 3:max, 4:flip"},
    };
    // The table lives as long as the program, and callers must keep their index below
    // DynStereoInputCount.
    return s_descriptions;
}
