#include "plugin/dsp/dynamics/DecibelLookups.h"

#include "params/CFunctionsLibrary.h"
#include "plugin/dsp/LookupTodBLow.h"
#include "plugin/dsp/TLookupTable.h"

#include <cmath>

float LookupFromdB(float decibels)
{
    static const TLookupTable<float, 4096> s_table(&CFunctionsLibrary::FromdB, -120.0f, 120.0f);
    return s_table.Lookup(decibels);
}

float LookupTodBMid(float x)
{
    static const TLookupTable<float, 1024> s_table(&CFunctionsLibrary::TodB, 1.0f,
                                                   static_cast<float>(std::pow(10.0, 0.5)));
    return s_table.Lookup(x);
}

float LookupTodBHigh(float x)
{
    static const TLookupTable<float, 2048> s_table(&CFunctionsLibrary::TodB, 1.0f,
                                                   static_cast<float>(std::pow(10.0, 3.0)));
    return s_table.Lookup(x);
}

void PrepareDecibelLookups()
{
    LookupFromdB(0.0f);
    LookupTodBLow(1.0f);
    LookupTodBMid(1.0f);
    LookupTodBHigh(1.0f);
}
