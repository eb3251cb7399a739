#pragma once

#include "params/IParamInfo.h"

/** Writing side of a parameter description; every effective change notifies the description's listeners once.
 */
class IModifiableParamInfo : public virtual INamedObject, public virtual IParamInfo
{
public:
    virtual void SetType(int32_t type) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetComment(const char* comment) = 0;
    virtual void SetMin(float min) = 0;
    virtual void SetDefault(float value) = 0;
    virtual void SetMax(float max) = 0;
    /** Copies every field and a clone of the source's formatter; notifies once. */
    virtual void CopyFrom(const IParamInfo& source) = 0;
};
