#pragma once

#include "core/CTextString.h"
#include "core/ISerializable.h"

class I2ParamsFunction;
class IParamFunction;

/** The saved GUI value of one curve: "name" (string) and "value" (a polymorphic one-argument function). */
class CCurveState : public ISerializable
{
public:
    CCurveState() = default;
    /** Takes ownership of `function` (may be null). */
    CCurveState(const char* stateName, IParamFunction* function) : name(stateName), value(function) {}
    CCurveState(const CCurveState&) = delete;
    CCurveState& operator=(const CCurveState&) = delete;
    ~CCurveState() override;

    bool Write(IOutputArchive& archive) const override;
    /** Drops the held function, then reads both keys; true only when both read and a function was made. */
    bool Read(IInputArchive& archive) override;

    CTextString name;
    /** Owned; null when there is none. */
    IParamFunction* value = nullptr;
};

/** The saved GUI value of one surface: "name" and "value" (a polymorphic two-argument function). */
class CSurfaceState : public ISerializable
{
public:
    CSurfaceState() = default;
    CSurfaceState(const char* stateName, I2ParamsFunction* function) : name(stateName), value(function) {}
    CSurfaceState(const CSurfaceState&) = delete;
    CSurfaceState& operator=(const CSurfaceState&) = delete;
    ~CSurfaceState() override;

    bool Write(IOutputArchive& archive) const override;
    bool Read(IInputArchive& archive) override;

    CTextString name;
    I2ParamsFunction* value = nullptr;
};
