#pragma once
#include "core/RegistryInterfaceIds.h"

#include "core/INamedObject.h"

#include <cstdint>

class IValueFormatter;

/** Kinds of value a description can describe (the numbers are stored in documents). */
enum EParamType : int32_t
{
    ParamTypeBoolean = 0,
    ParamTypeInteger = 1,
    ParamTypeReal = 2,
    /** A two-state value whose change is the event; shown and snapped like a boolean. */
    ParamTypeTrigger = 3
};

/**
 * The description of one scalar value: kind, name, unit, comment, range,
 * default and formatter. Changes are notified through the INamedObject
 * change notifier. Descriptions do not validate: min may exceed max and the
 * default may lie outside the range; their users clamp.
 */
class IParamInfo : public virtual INamedObject
{
public:
    static constexpr const char* INTERFACE_ID = RegistryInterfaceIds::ParamInfo;

    /** One of EParamType, or any other number a creator stored. */
    virtual int32_t GetType() const = 0;
    /** Never null: "" when there is no unit. */
    virtual const char* GetUnit() const = 0;
    /** The formatter that belongs to this description (never null for CParamInfo). */
    virtual IValueFormatter* GetFormatter() const = 0;
    virtual float GetMin() const = 0;
    virtual float GetDefault() const = 0;
    virtual float GetMax() const = 0;
};
