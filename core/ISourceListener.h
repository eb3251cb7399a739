#pragma once

#include "core/IBoolValue.h"
#include "core/IListener.h"

class INamedObject;

/**
 * The shape of an editor action as a widget or a menu sees it: its name and
 * comment (GetNamedObject), whether it may run now (IBoolValue, with the
 * notifier that tells when that changes) and the trigger (IListener's
 * OnNotify runs it).
 */
class ISourceListener : public virtual IBoolValue, public virtual IListener
{
public:
    /** Never null; lives as long as the action. */
    virtual INamedObject* GetNamedObject() = 0;
    ~ISourceListener() override = default;
};
