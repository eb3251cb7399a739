#pragma once

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "params/IMemoryFootprint.h"
#include "params/IParamFunction.h"
#include "params/TConstrainedSplineInterpolator.h"
#include "params/TLinearInterpolator.h"
#include "params/TLookupTable.h"

#include <cstdint>
#include <cstring>
#include <memory>

/** The class identifier of a TLUTParamFunction over table type TTable; defined for the float tables. */
template <class TTable> struct TLUTParamFunctionTraits;

template <> struct TLUTParamFunctionTraits<TLookupTable<float, TConstrainedSplineInterpolator<float>>>
{
    static constexpr const char* CLASS_ID = "{CBE364D9-829B-4dd4-91B0-69DE39D28923}";
};
template <> struct TLUTParamFunctionTraits<TLookupTable<float, TLinearInterpolator<float>>>
{
    static constexpr const char* CLASS_ID = "{1AB22102-22F5-45b9-BDAF-54B85C61968F}";
};

/**
 * One lookup table as a function: GetValue(x) is the interpolated table
 * value. Written as "function" holding "min", "max", "valuesCount" and
 * "values" (the samples as 4-byte floats, no guards).
 *
 * The owner writes the table through GetTable; GetValue allocates nothing.
 */
template <class TTable> class TLUTParamFunction : public virtual IParamFunction, public IMemoryFootprint
{
public:
    static constexpr const char* CLASS_ID = TLUTParamFunctionTraits<TTable>::CLASS_ID;

    TLUTParamFunction() = default;
    explicit TLUTParamFunction(const TTable& table) : m_table(table) {}
    TLUTParamFunction(const TLUTParamFunction& other) : IParamFunction(), m_table(other.m_table) {}
    TLUTParamFunction& operator=(const TLUTParamFunction&) = delete;

    float GetValue(float x) const override { return m_table.GetValue(x); }
    IParamFunction* Clone() const override { return new TLUTParamFunction(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override
    {
        return archive.WriteObject("function", Record(m_table));
    }
    /**
     * Reads "min" and "max" when present and the samples when "valuesCount"
     * (0 .. TTable::kMaxCount) matches the length of "values"; samples that
     * do not match are ignored and leave the table's samples unchanged.
     * True when "min", "max" and "valuesCount" were read, and "values" with it.
     */
    bool Read(IInputArchive& archive) override
    {
        Record record(m_table);
        return archive.ReadObject("function", record) && record.succeeded;
    }

    TTable& GetTable() { return m_table; }
    const TTable& GetTable() const { return m_table; }
    size_t GetMemoryFootprint() const override { return sizeof(*this) + m_table.GetStorageBytes(); }

private:
    struct Record : public IReadable, public IWritable
    {
        explicit Record(const TTable& table) : readTable(nullptr), writeTable(table) {}
        explicit Record(TTable& table) : readTable(&table), writeTable(table) {}

        bool Write(IOutputArchive& archive) const override
        {
            const int32_t count = writeTable.GetCount();
            std::unique_ptr<float[]> samples(new float[count > 0 ? count : 1]);
            for (int32_t i = 0; i < count; ++i)
            {
                samples[i] = writeTable.GetSample(i);
            }
            bool result = archive.WriteFloat("min", writeTable.GetMin());
            result = archive.WriteFloat("max", writeTable.GetMax()) && result;
            result = archive.WriteInt("valuesCount", count) && result;
            result =
                archive.WriteData("values", samples.get(), count * static_cast<int32_t>(sizeof(float))) &&
                result;
            return result;
        }

        bool Read(IInputArchive& archive) override
        {
            float min = 0.0f;
            const bool hasMin = archive.ReadFloat("min", min);
            if (hasMin)
            {
                readTable->SetMin(min);
            }
            float max = 0.0f;
            const bool hasMax = archive.ReadFloat("max", max);
            if (hasMax)
            {
                readTable->SetMax(max);
            }
            int32_t count = 0;
            const bool hasCount = archive.ReadInt("valuesCount", count);
            bool hasValues = false;
            if (hasCount)
            {
                unsigned char* bytes = nullptr;
                int32_t length = 0;
                hasValues = archive.ReadData("values", bytes, length);
                std::unique_ptr<unsigned char[]> data(bytes);
                // The count is checked before any arithmetic on it, so a forged
                // count can neither overflow the size check nor allocate.
                if (hasValues && count >= 0 && count <= TTable::kMaxCount && length >= 0 &&
                    static_cast<int64_t>(length) == static_cast<int64_t>(count) * 4 && (count == 0 || data))
                {
                    readTable->SetCount(count);
                    for (int32_t i = 0; i < count; ++i)
                    {
                        float value = 0.0f;
                        std::memcpy(&value, data.get() + 4 * static_cast<std::size_t>(i), sizeof(float));
                        readTable->SetSample(i, value);
                    }
                }
            }
            succeeded = hasMin && hasMax && hasCount && hasValues;
            return succeeded;
        }

        TTable* readTable;
        const TTable& writeTable;
        bool succeeded = false;
    };

    TTable m_table;
};

/** The spectrum curves' function: a float table read with the constrained spline. */
using CSplineLUTParamFunction = TLUTParamFunction<TLookupTable<float, TConstrainedSplineInterpolator<float>>>;
/** A float table read with straight lines. */
using CLinearLUTParamFunction = TLUTParamFunction<TLookupTable<float, TLinearInterpolator<float>>>;
