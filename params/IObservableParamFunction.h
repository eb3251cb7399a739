#pragma once

#include "params/IParamFunction.h"

class INotifier;

/** A one-argument function whose changes (if its class has any) are notified. */
class IObservableParamFunction : public virtual IParamFunction
{
public:
    virtual INotifier* GetChangeNotifier() = 0;
};
