#pragma once

#include "core/TArray.h"

#include <cstddef>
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
    /** A copy with room for as many samples as the source has room for. */
    TLookupTable(const TLookupTable& other)
        : m_count(other.m_count), m_min(other.m_min), m_max(other.m_max), m_scale(other.m_scale)
    {
        m_storage.Resize(other.m_storage.GetCapacity(), true);
        m_storage.Resize(other.m_storage.GetSize(), false);
        CopyStorage(other);
    }
    TLookupTable& operator=(const TLookupTable&) = delete;

    int32_t GetCount() const { return m_count; }
    /**
     * Stores n (negative as 0, at most kMaxCount) and sizes the storage for
     * it; samples are undefined. Allocates only beyond the room reserved.
     */
    void SetCount(int32_t count)
    {
        m_count = count < 0 ? 0 : (count > kMaxCount ? kMaxCount : count);
        m_storage.Resize(m_count > 0 ? m_count + kGuards : 0, false);
        UpdateScale();
    }
    /** Makes room for `count` samples, so that SetCount up to it allocates nothing. Allocates. */
    void Reserve(int32_t count)
    {
        const int32_t size = m_storage.GetSize();
        const int32_t limited = count < 0 ? 0 : (count > kMaxCount ? kMaxCount : count);
        if (limited + kGuards > m_storage.GetCapacity())
        {
            TArray<T> storage(limited + kGuards);
            for (int32_t i = 0; i < size; ++i)
            {
                storage[i] = m_storage[i];
            }
            m_storage.Assign(storage);
            m_storage.Resize(size, false);
        }
    }
    /**
     * Takes the source's samples, range and scale when they fit the room this
     * table has, without allocating (false and nothing changed otherwise).
     */
    bool CopyValues(const TLookupTable& source)
    {
        if (source.m_storage.GetSize() > m_storage.GetCapacity())
        {
            return false;
        }
        m_storage.Resize(source.m_storage.GetSize(), false);
        CopyStorage(source);
        m_count = source.m_count;
        m_min = source.m_min;
        m_max = source.m_max;
        m_scale = source.m_scale;
        return true;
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
    /** The bytes of the storage, guards and reserved room included. */
    size_t GetStorageBytes() const { return static_cast<size_t>(m_storage.GetCapacity()) * sizeof(T); }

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
    void CopyStorage(const TLookupTable& source)
    {
        const int32_t size = source.m_storage.GetSize();
        for (int32_t i = 0; i < size; ++i)
        {
            m_storage[i] = source.m_storage[i];
        }
    }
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
