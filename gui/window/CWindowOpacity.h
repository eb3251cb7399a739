#pragma once

#include "core/CListenerList.h"

class IRedrawable;

/** A window's opacity, 0 (invisible) to 1 (opaque). A change redraws the window and notifies. */
class CWindowOpacity
{
public:
    explicit CWindowOpacity(IRedrawable* owner) : m_owner(owner) {}
    CWindowOpacity(const CWindowOpacity&) = delete;
    CWindowOpacity& operator=(const CWindowOpacity&) = delete;
    virtual ~CWindowOpacity() = default;

    /** Clamped to [0, 1]; NaN counts as 1. Nothing happens when the clamped value is the stored one. */
    virtual void SetOpacity(float value);
    virtual float GetOpacity() const { return m_opacity; }
    virtual INotifier* GetChangeNotifier() { return &m_listeners; }

private:
    IRedrawable* m_owner;
    CListenerList m_listeners;
    float m_opacity = 1.0f;
};
