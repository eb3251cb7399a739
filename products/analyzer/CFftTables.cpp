/*
 * Sizes the two work tables of the FFT for the current length and makes room ahead of time, so
 * that SetSize can stay within it.
 */
#include "products/analyzer/CFftTables.h"

#include <cmath>

namespace
{
int32_t IpSize(int32_t n)
{
    // A size of 0 or less still gives 2 entries, which the writes to m_ip[0] and m_ip[1] rely on.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(n > 0 ? n : 0))) + 2;
}
} // namespace

void CFftTables::SetSize(int32_t n)
{
    if (n == m_size)
    {
        return;
    }
    m_size = n;
    m_ip.Resize(IpSize(n), false);
    m_w.Resize(n > 0 ? n : 0, false);
    m_ip[0] = 0;
    m_ip[1] = 0;
}

void CFftTables::Reserve(int32_t n)
{
    if (n <= m_w.GetCapacity() && IpSize(n) <= m_ip.GetCapacity())
    {
        return;
    }
    // The tables are rebuilt after growing: their contents need not survive.
    const int32_t size = m_size;
    m_w.Resize(n, true);
    m_ip.Resize(IpSize(n), true);
    m_w.Resize(size > 0 ? size : 0, false);
    m_ip.Resize(IpSize(size), false);
    m_ip[0] = 0;
    m_ip[1] = 0;
}
