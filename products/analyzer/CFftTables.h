#pragma once

#include "core/TArray.h"

#include <cstdint>

/** The transform size and the two work tables RealFft needs for it. */
class CFftTables
{
public:
    CFftTables() = default;

    /**
     * When n differs from the stored size: stores it, sizes ip to
     * (int)sqrt(n) + 2 and w to n entries and clears ip[0], so the next
     * transform rebuilds both tables. Allocates only beyond the room Reserve made.
     */
    void SetSize(int32_t n);
    /** Makes room for the tables of every size up to n. Allocates; off the audio thread. */
    void Reserve(int32_t n);

    int32_t GetSize() const { return m_size; }
    double* GetW() { return m_w.GetData(); }
    int32_t* GetIp() { return m_ip.GetData(); }

private:
    int32_t m_size = 0;
    TArray<double> m_w;
    TArray<int32_t> m_ip;
};
