#include "products/older/detail/MeterLevels.h"

#include "params/TLinearInterpolator.h"
#include "params/TLookupTable.h"

#include <cmath>

namespace
{
using CdBTable = TLookupTable<float, TLinearInterpolator<float>>;

const CdBTable& PeakTable()
{
    static const CdBTable s_table = []
    {
        constexpr int32_t kCount = 2048;
        constexpr double kMin = 0.001;
        constexpr double kMax = 1.0;
        CdBTable table(kCount);
        table.SetMin(static_cast<float>(kMin));
        table.SetMax(static_cast<float>(kMax));
        for (int32_t i = 0; i < kCount; ++i)
        {
            const double x = kMin + (kMax - kMin) * i / (kCount - 1);
            table.SetSample(i, static_cast<float>(20.0 * std::log10(x)));
        }
        return table;
    }();
    return s_table;
}
} // namespace

float PeakTodB(float x)
{
    return PeakTable().GetValue(x);
}

float PowerTodB(double power)
{
    // Not a table: one of linear steps over 1e-6..1 reads 10-15 dB low below
    // -33 dB, so the mean square is converted exactly.
    if (!(power > 1.0e-6))
    {
        return -60.0f;
    }
    if (power >= 1.0)
    {
        return 0.0f;
    }
    return static_cast<float>(10.0 * std::log10(power));
}
