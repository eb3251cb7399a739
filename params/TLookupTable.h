#pragma once

#include "core/TArray.h"

#include <cstdint>

/**
 * A table of `count` values sampled at equal steps over [min, max], read
 * between the samples with TInterpolator (TLinearInterpolator or
 * TConstrainedSplineInterpolator). The storage carries the interpolator's
 * guard values, and every write of the first or last sample refreshes them,
 * so reading near either end never passes the samples.
 *
 * GetValue clamps its argument into the range and its position into the
 * table: NaN reads the lowest entry and an empty table reads 0 without
 * touching its storage. Resizing allocates; reading and SetSample do not.
 */
template <class T, class TInterpolator> class TLookupTable
{
public:
    static constexpr int32_t kGuards = TInterpolator::kLeadingGuards + TInterpolator::kTrailingGuards;
    /**
     * The most samples a table takes (64 MiB of floats): every position up to
     * it is exact in a float, so no rounding can step past the guards.
     */
    static constexpr int32_t kMaxCount = 1 << 24;

    explicit TLookupTable(int32_t count = 0) { SetCount(count); }
    TLookupTable(const TLookupTable& other) = default;
    TLookupTable& operator=(const TLookupTable& other) = default;

    int32_t GetCount() const { return m_count; }
    /** Stores n (negative as 0, at most kMaxCount) and resizes the storage exactly; samples are undefined. */
    void SetCount(int32_t count)
    {
        m_count = count < 0 ? 0 : (count > kMaxCount ? kMaxCount : count);
        m_storage.Resize(m_count > 0 ? m_count + kGuards : 0, true);
        UpdateScale();
    }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    void SetMin(T min)
    {
        m_min = min;
        UpdateScale();
    }
    void SetMax(T max)
    {
        m_max = max;
        UpdateScale();
    }
    /** (count - 1) / (max - min), kept from before while max = min. */
    T GetScale() const { return m_scale; }

    /** Writes sample i (0 .. count - 1; others are ignored) and, for the end samples, their guards. */
    void SetSample(int32_t index, T value)
    {
        if (index < 0 || index >= m_count)
        {
            return;
        }
        T* storage = m_storage.GetData();
        storage[index + TInterpolator::kLeadingGuards] = value;
        if (index == 0)
        {
            for (int32_t g = 0; g < TInterpolator::kLeadingGuards; ++g)
            {
                storage[g] = value;
            }
        }
        if (index == m_count - 1)
        {
            for (int32_t g = 0; g < TInterpolator::kTrailingGuards; ++g)
            {
                storage[m_count + TInterpolator::kLeadingGuards + g] = value;
            }
        }
    }
    /** Sample i, or 0 outside the table. */
    T GetSample(int32_t index) const
    {
        if (index < 0 || index >= m_count)
        {
            return T(0);
        }
        return m_storage[index + TInterpolator::kLeadingGuards];
    }
    /** The whole storage, guards included (count + kGuards values, none when empty). */
    const T* GetStorage() const { return m_storage.GetData(); }

    T GetValue(T x) const
    {
        if (m_count <= 0)
        {
            return T(0);
        }
        if (x > m_max)
        {
            x = m_max;
        }
        else if (x < m_min)
        {
            x = m_min;
        }
        // The position is clamped as well: NaN, a stale scale or reversed
        // bounds must never become an index outside the samples.
        T position = (x - m_min) * m_scale;
        const T last = static_cast<T>(m_count - 1);
        if (!(position >= T(0)))
        {
            position = T(0);
        }
        else if (position > last)
        {
            position = last;
        }
        return TInterpolator::Interpolate(m_storage.GetData(),
                                          position + static_cast<T>(TInterpolator::kLeadingGuards));
    }

private:
    void UpdateScale()
    {
        if (m_max != m_min)
        {
            m_scale = static_cast<T>(m_count - 1) / (m_max - m_min);
        }
    }

    int32_t m_count = 0;
    TArray<T> m_storage;
    T m_min = T(0);
    T m_max = T(0);
    T m_scale = T(0);
};
