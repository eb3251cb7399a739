#pragma once
#include "core/RegistryInterfaceIds.h"

/** A command that can be run; also the shape of the callback an action object runs. */
class IAction
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::Action;

    /** Runs the command; true on success. */
    virtual bool Execute() = 0;
    virtual ~IAction() = default;
};
