#include "products/analyzer/CFftTables.h"

#include <cmath>

void CFftTables::SetSize(int32_t n)
{
    if (n == m_size)
    {
        return;
    }
    m_size = n;
    const int32_t positive = n > 0 ? n : 0;
    m_ip.Resize(static_cast<int32_t>(std::sqrt(static_cast<double>(positive))) + 2, true);
    m_w.Resize(positive, true);
    m_ip[0] = 0;
    m_ip[1] = 0;
}
