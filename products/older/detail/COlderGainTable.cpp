/*
 * Converts decibels to gain through a lazily built, interpolated table.
 */
#include "products/older/detail/COlderGainTable.h"

#include "params/TLinearInterpolator.h"
#include "params/TLookupTable.h"

#include <cmath>

namespace
{
using CGainLookup = TLookupTable<float, TLinearInterpolator<float>>;

constexpr int32_t kPoints = 1024;
constexpr float kLowest = -60.0f;
constexpr float kHighest = 60.0f;

CGainLookup MakeTable()
{
    CGainLookup table(kPoints);
    table.SetMin(kLowest);
    table.SetMax(kHighest);
    for (int32_t i = 0; i < kPoints; ++i)
    {
        // Dividing by kPoints - 1 puts both ends on a point: index 0 is -60 dB (gain 0.001) and
        // index 1023 is 60 dB (gain 1000), in steps of about 0.117 dB.
        const double decibels = kLowest + (kHighest - kLowest) * i / (kPoints - 1.0);
        table.SetSample(i, static_cast<float>(std::pow(10.0, decibels * 0.05)));
    }
    return table;
}
} // namespace

float COlderGainTable::FromdB(float decibels)
{
    static const CGainLookup s_table = MakeTable();
    return s_table.GetValue(std::isnan(decibels) ? kLowest : decibels);
}
