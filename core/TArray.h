#pragma once

#include <cstdint>

/**
 * A growable array of T with an explicit capacity and grow step. Resize never
 * shrinks the storage unless asked for an exact fit more than one grow step
 * below the capacity, and grows by at least the grow step, so per-block
 * resizing stops allocating once the largest size has been seen.
 *
 * TArray does not keep its elements when it reallocates (TVector does).
 */
template <class T> class TArray
{
public:
    explicit TArray(int32_t size = 0) { Allocate(size); }
    /** `count` elements, copied from `values` when given. */
    TArray(int32_t count, const T* values)
    {
        Allocate(count);
        CopyFrom(values, count);
    }
    TArray(const TArray& other)
    {
        Allocate(other.m_size);
        CopyFrom(other.m_data, other.m_size);
    }
    TArray& operator=(const TArray& other)
    {
        if (this != &other)
        {
            Assign(other);
        }
        return *this;
    }
    virtual ~TArray()
    {
        delete[] m_data;
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    /** Sets the size; reallocates per the grow rule (see class comment). */
    virtual void Resize(int32_t size, bool exact = false) { ResizeStorage(size, exact, false); }

    void Assign(const TArray& other)
    {
        if (this == &other)
        {
            return;
        }
        Resize(other.m_size, true);
        CopyFrom(other.m_data, other.m_size);
    }
    /** Resizes (through the virtual Resize) and copies `count` values when given. */
    void Assign(const T* values, int32_t count, bool exact)
    {
        Resize(count, exact);
        CopyFrom(values, count);
    }

    int32_t GetSize() const { return m_size; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetGrowStep() const { return m_growStep; }
    void SetGrowStep(int32_t step) { m_growStep = step > 0 ? step : 1; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    /** Unchecked: callers stay within 0..size-1. */
    T& operator[](int32_t index) { return m_data[index]; }
    const T& operator[](int32_t index) const { return m_data[index]; }

protected:
    /** The shared grow rule; `keep` copies the first elements into new storage. */
    void ResizeStorage(int32_t size, bool exact, bool keep)
    {
        if (size < 0)
        {
            size = 0;
        }
        const int32_t oldSize = m_size;
        m_size = size;
        int32_t capacity = m_capacity;
        if (size > m_capacity)
        {
            capacity = size > m_capacity + m_growStep ? size : m_capacity + m_growStep;
        }
        else if (size < m_capacity - m_growStep)
        {
            capacity = size;
        }
        if (capacity > m_capacity || (capacity < m_capacity && exact))
        {
            T* data = capacity > 0 ? new T[capacity] : nullptr;
            if (keep)
            {
                const int32_t count = oldSize < capacity ? oldSize : capacity;
                for (int32_t i = 0; i < count; ++i)
                {
                    data[i] = m_data[i];
                }
            }
            delete[] m_data;
            m_data = data;
            m_capacity = capacity;
        }
    }

private:
    void Allocate(int32_t size)
    {
        if (size < 0)
        {
            size = 0;
        }
        m_data = size > 0 ? new T[size] : nullptr;
        m_size = size;
        m_capacity = size;
    }
    void CopyFrom(const T* values, int32_t count)
    {
        if (values == nullptr || m_data == nullptr)
        {
            return;
        }
        for (int32_t i = 0; i < count && i < m_size; ++i)
        {
            m_data[i] = values[i];
        }
    }

    T* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
    int32_t m_growStep = 1;
};
