/*
 * Presents an array of channel views as a list and frees the array when it is owned.
 */
#include "plugin/dsp/CAudioChannelArray.h"

CAudioChannelArray::CAudioChannelArray(CStridedChannelView* views, bool owned, int32_t count)
    : m_views(views), m_owned(owned), m_count(views != nullptr && count > 0 ? count : 0)
{
}

CAudioChannelArray::~CAudioChannelArray()
{
    // Ownership does not depend on the count: an owned array is freed even when the list counts as
    // empty.
    if (m_owned)
    {
        delete[] m_views;
    }
}
