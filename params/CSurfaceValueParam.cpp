/*
 * Joins a surface and two parameters into one parameter. Each setter moves three subscriptions of
 * its input, and the begin and end callbacks of an input land on that input's own flag. Begin and
 * End merge the three flags into one outward gesture. Subscriptions have to be dropped while the
 * old pointer is still stored, so each setter unsubscribes before it assigns.
 */
#include "params/CSurfaceValueParam.h"

#include "params/I2ParamsFunction.h"
#include "params/INonModifiableSurface.h"
#include "params/ISurfaceInfo.h"

// The pointers start as null, so the setters' unsubscribing returns early and no end of a gesture
// is notified.
CSurfaceValueParam::CSurfaceValueParam(INonModifiableSurface* surface, INonModifiableParam* x,
                                       INonModifiableParam* y)
{
    SetSurface(surface);
    SetXParam(x);
    SetYParam(y);
}

// Inputs still bound are dereferenced here, so they must outlive this object or be replaced by
// null first.
CSurfaceValueParam::~CSurfaceValueParam()
{
    // Only leaving: nobody is told of a gesture that ends with the object.
    Subscribe(m_surface, m_surface, m_surfaceValue, m_surfaceBegin, m_surfaceEnd, false);
    Subscribe(m_x, m_x, m_xValue, m_xBegin, m_xEnd, false);
    Subscribe(m_y, m_y, m_yValue, m_yBegin, m_yEnd, false);
}

void CSurfaceValueParam::Subscribe(IObservable* input, IChangeState* gestures, IListener& value,
                                   IListener& begin, IListener& end, bool add)
{
    // Callers pass one object as both input and gestures, so this check covers both.
    if (input == nullptr)
    {
        return;
    }
    if (add)
    {
        input->GetChangeNotifier()->AddListener(&value);
        gestures->GetBeginChangeNotifier()->AddListener(&begin);
        gestures->GetEndChangeNotifier()->AddListener(&end);
    }
    else
    {
        input->GetChangeNotifier()->RemoveListener(&value);
        gestures->GetBeginChangeNotifier()->RemoveListener(&begin);
        gestures->GetEndChangeNotifier()->RemoveListener(&end);
    }
}

// Each setter ends the gesture of the input it replaces: that input's end of change no longer reaches
// this object, so its flag would otherwise keep the parameter changing for good.

void CSurfaceValueParam::SetSurface(INonModifiableSurface* surface)
{
    Subscribe(m_surface, m_surface, m_surfaceValue, m_surfaceBegin, m_surfaceEnd, false);
    m_surface = surface;
    Subscribe(m_surface, m_surface, m_surfaceValue, m_surfaceBegin, m_surfaceEnd, true);
    // Runs last, so that listeners told of the end already read through the new surface.
    End(m_surfaceChanging);
}

void CSurfaceValueParam::SetXParam(INonModifiableParam* x)
{
    Subscribe(m_x, m_x, m_xValue, m_xBegin, m_xEnd, false);
    m_x = x;
    Subscribe(m_x, m_x, m_xValue, m_xBegin, m_xEnd, true);
    End(m_xChanging);
}

void CSurfaceValueParam::SetYParam(INonModifiableParam* y)
{
    Subscribe(m_y, m_y, m_yValue, m_yBegin, m_yEnd, false);
    m_y = y;
    Subscribe(m_y, m_y, m_yValue, m_yBegin, m_yEnd, true);
    End(m_yChanging);
}

float CSurfaceValueParam::GetValue() const
{
    if (m_surface == nullptr || m_x == nullptr || m_y == nullptr || m_surface->GetValue() == nullptr)
    {
        return 0.0f;
    }
    return m_surface->GetValue()->GetValue(m_x->GetValue(), m_y->GetValue());
}

IParamInfo* CSurfaceValueParam::GetInfo()
{
    return m_surface != nullptr ? m_surface->GetInfo()->GetZInfo() : &m_noSurfaceInfo;
}

const IParamInfo* CSurfaceValueParam::GetInfo() const
{
    // m_surface points to a non-const object even in a const method, so the cast is what selects
    // the const GetInfo.
    return m_surface != nullptr ? static_cast<const ISurfaceValue*>(m_surface)->GetInfo()->GetZInfo()
                                : &m_noSurfaceInfo;
}

void CSurfaceValueParam::Begin(bool& flag)
{
    // Flags, not counts: a second begin from the same input changes nothing, and its first end
    // clears the flag.
    const bool wasChanging = IsChanging();
    flag = true;
    if (!wasChanging)
    {
        m_beginListeners.Trigger();
    }
}

void CSurfaceValueParam::End(bool& flag)
{
    // With x and y both changing, the end of x leaves the flag of y set and stays silent; the end
    // of y clears the last flag and triggers.
    const bool wasChanging = IsChanging();
    flag = false;
    if (wasChanging && !IsChanging())
    {
        m_endListeners.Trigger();
    }
}
