/*
 * Reads decibels from one static table generated by LinearTodB, shared by all callers.
 */
#include "plugin/dsp/LookupTodBLow.h"

#include "plugin/dsp/LinearTodB.h"
#include "plugin/dsp/TFixedLookupTable.h"

float LookupTodBLow(float x)
{
    static const TFixedLookupTable<float, 2048> s_table(&LinearTodB, 0.001f, 1.0f);
    return s_table.Lookup(x);
}
