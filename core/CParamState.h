#pragma once

#include "core/CTextString.h"
#include "core/ISerializable.h"

/** The saved GUI value of one parameter: "name" (string) and "value" (float). */
class CParamState : public ISerializable
{
public:
    CParamState() = default;
    CParamState(const char* stateName, float stateValue) : name(stateName), value(stateValue) {}

    /** Writes both keys; true when both writes succeeded. */
    bool Write(IOutputArchive& archive) const override;
    /** Reads both keys (each one that reads is taken over); true when both were read. */
    bool Read(IInputArchive& archive) override;

    CTextString name;
    float value = 0.0f;
};
