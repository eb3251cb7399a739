#pragma once

/** A command that can be run; also the shape of the callback an action object runs. */
class IAction
{
public:
    static constexpr const char* INTERFACE_ID = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";

    /** Runs the command; true on success. */
    virtual bool Execute() = 0;
    virtual ~IAction() = default;
};
