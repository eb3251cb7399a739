/*
 * Holds a surface's texts and three axes, and forwards axis changes to the surface's own listeners
 * through m_axisRelay, which each object links to its own axes.
 */
#include "params/CSurfaceInfo.h"

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment) : m_name(name), m_comment(comment)
{
    LinkRelay();
}

CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : ISurfaceInfo(), m_name(other.m_name), m_comment(other.m_comment), m_x(other.m_x), m_y(other.m_y),
      m_z(other.m_z)
{
    LinkRelay();
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& other)
{
    if (this != &other)
    {
        // Unlinked while the axes are overwritten, so the copy does not reach this surface's
        // listeners.
        UnlinkRelay();
        m_x = other.m_x;
        m_y = other.m_y;
        m_z = other.m_z;
        m_name.Assign(other.m_name);
        m_comment.Assign(other.m_comment);
        LinkRelay();
    }
    return *this;
}

CSurfaceInfo::~CSurfaceInfo()
{
    UnlinkRelay();
}

void CSurfaceInfo::LinkRelay()
{
    // Removing first leaves one registration per axis, however often this is called.
    UnlinkRelay();
    m_x.GetChangeNotifier()->AddListener(&m_axisRelay);
    m_y.GetChangeNotifier()->AddListener(&m_axisRelay);
    m_z.GetChangeNotifier()->AddListener(&m_axisRelay);
}

void CSurfaceInfo::UnlinkRelay()
{
    m_x.GetChangeNotifier()->RemoveListener(&m_axisRelay);
    m_y.GetChangeNotifier()->RemoveListener(&m_axisRelay);
    m_z.GetChangeNotifier()->RemoveListener(&m_axisRelay);
}
