/*
 * Keeps a curve's name, comment and two axis descriptions, and passes axis changes on to whoever
 * listens to the curve. The relay callback sits in the notifiers of this object's own axes, so
 * each constructor links it and the destructor takes it out. Copying unlinks it first, so the axis
 * writes of a copy do not reach the curve's listeners one by one.
 */
#include "params/CCurveInfo.h"

CCurveInfo::CCurveInfo(const char* name, const char* comment) : m_name(name), m_comment(comment)
{
    LinkRelay();
}

CCurveInfo::CCurveInfo(const char* name, const char* comment, const IParamInfo& x, const IParamInfo& y)
    : m_name(name), m_comment(comment), m_x(x), m_y(y)
{
    LinkRelay();
}

// The listener list and the relay take their default initialisers: the copy starts without
// listeners, and its relay calls the copy, not other.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : INamedObject(), ICurveInfo(), m_name(other.m_name), m_comment(other.m_comment), m_x(other.m_x),
      m_y(other.m_y)
{
    LinkRelay();
}

CCurveInfo::CCurveInfo(const ICurveInfo& source) : m_name(source.GetName()), m_comment(source.GetComment())
{
    m_x.CopyFrom(*source.GetXInfo());
    m_y.CopyFrom(*source.GetYInfo());
    LinkRelay();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    if (this != &other)
    {
        UnlinkRelay();
        m_x = other.m_x;
        m_y = other.m_y;
        m_name.Assign(other.m_name);
        m_comment.Assign(other.m_comment);
        LinkRelay();
    }
    return *this;
}

CCurveInfo::~CCurveInfo()
{
    UnlinkRelay();
}

void CCurveInfo::LinkRelay()
{
    // Removing first keeps a repeated call from registering the relay twice, which would notify
    // twice for one axis change.
    UnlinkRelay();
    m_x.GetChangeNotifier()->AddListener(&m_axisRelay);
    m_y.GetChangeNotifier()->AddListener(&m_axisRelay);
}

void CCurveInfo::UnlinkRelay()
{
    m_x.GetChangeNotifier()->RemoveListener(&m_axisRelay);
    m_y.GetChangeNotifier()->RemoveListener(&m_axisRelay);
}

void CCurveInfo::CopyFrom(const ICurveInfo& source)
{
    UnlinkRelay();
    // Copying a curve onto itself skips the assignments but still relinks and notifies.
    if (&source != this)
    {
        m_x.CopyFrom(*source.GetXInfo());
        m_y.CopyFrom(*source.GetYInfo());
        m_comment.Assign(source.GetComment());
        m_name.Assign(source.GetName());
    }
    LinkRelay();
    m_listeners.Trigger();
}
