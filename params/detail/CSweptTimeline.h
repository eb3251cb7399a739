#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IInputArchive;
class IOutputArchive;

/**
 * The time side of a swept history: the ring of point times (a power-of-two
 * capacity), the newest slot, the number of valid points, the stored duration
 * and the measured rate. The owner keeps the values in a parallel ring of the
 * same capacity and asks this object where to store and where to look.
 */
class CSweptTimeline
{
public:
    /** The largest capacity a history takes, from its owner or from a document. */
    static constexpr int32_t kMaxCapacity = 1 << 20;

    /** What an evaluation at a time offset reads. */
    struct Lookup
    {
        enum EKind
        {
            Default,
            Newest,
            Interpolate
        } kind;
        /** Slots of the two points around the target (Interpolate) or of the newest point (Newest). */
        int32_t slot;
        int32_t nextSlot;
        /** Offset of the target past the first point, over the distance of the two points. */
        float weight;
    };

    /** The ring size for a requested count: n itself for a power of two of at least 2, else the next. */
    static int32_t CapacityFor(uint32_t n);

    /** Sizes the ring to CapacityFor(n) slots at time 0, empty. */
    void Reset(uint32_t n);
    /** No capacity and no points (the state after a rejected document). */
    void Clear();
    int32_t GetCapacity() const { return static_cast<int32_t>(m_times.size()); }
    /** The bytes of the times ring. */
    size_t GetTimesBytes() const { return m_times.size() * sizeof(float); }

    /**
     * Takes the slot of a new point at time t and returns it; -1 (nothing
     * changed) without capacity, or when t is not strictly after the newest
     * time (a NaN included).
     */
    int32_t Advance(float t);
    Lookup Find(float x) const;

    int32_t GetCurrentIndex() const { return m_currentIndex; }
    int32_t GetMask() const { return m_mask; }
    int32_t GetPointsCount() const { return m_pointsCount; }
    float GetTime(int32_t slot) const { return m_times[static_cast<size_t>(slot)]; }
    float GetDuration() const { return m_duration; }
    void SetDuration(float duration) { m_duration = duration; }
    float GetPointsPerSecond() const { return m_pointsPerSecond; }
    /** How many times the look-back has stepped from one point to the next since construction. */
    int64_t GetSearchSteps() const { return m_searchSteps; }

    bool WriteTimes(IOutputArchive& archive) const;
    /** The scalar keys after the lists: "currentIndex" ... "pointsPerSecond". */
    bool WriteTail(IOutputArchive& archive) const;
    /** Reads the times list, bounded by kMaxCapacity and by the items present. */
    bool ReadTimes(IInputArchive& archive);
    bool ReadTail(IInputArchive& archive);
    /**
     * Whether what was read is consistent with `valueCount` value slots: equal
     * list lengths, a power-of-two capacity of at least 2 that matches the
     * mask, the newest slot and the points count inside the ring, and strictly
     * increasing times over the recorded points.
     */
    bool IsConsistent(int32_t valueCount) const;

private:
    std::vector<float> m_times;
    int32_t m_currentIndex = -1;
    int32_t m_mask = 0;
    int32_t m_pointsCount = 0;
    float m_duration = 0.0f;
    float m_pointsPerSecond = 0.0f;
    mutable int64_t m_searchSteps = 0;
};

/** Reads the list count under "<prefix>Count" from a list object; false when missing, negative or too large.
 */
bool ReadSweptCount(IInputArchive& archive, const char* prefix, int32_t& count);
