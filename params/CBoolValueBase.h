#pragma once

#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"

/**
 * An observable, settable bool (an enabled switch) for classes that also
 * implement other interfaces with a GetChangeNotifier of their own: the
 * bool's notifier is reached through GetValueNotifier.
 */
class CBoolValueBase : public IBoolValue, public IBoolValueSetter
{
public:
    INotifier* GetChangeNotifier() final { return GetValueNotifier(); }

protected:
    virtual INotifier* GetValueNotifier() = 0;
};
