#pragma once

#include "params/IChangeState.h"

/**
 * Frames edit gestures. Gestures do not nest: BeginChange while changing does
 * nothing, and the first EndChange ends the gesture.
 */
class IChangeControl : public virtual IChangeState
{
public:
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
};
