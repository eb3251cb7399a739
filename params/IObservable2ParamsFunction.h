#pragma once

#include "params/I2ParamsFunction.h"

class INotifier;

/** A two-argument function whose changes (if its class has any) are notified. */
class IObservable2ParamsFunction : public virtual I2ParamsFunction
{
public:
    virtual INotifier* GetChangeNotifier() = 0;
};
