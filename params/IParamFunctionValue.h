#pragma once

class INonModifiableParam;
class INotifier;

/** A parameter's value seen as a normalised position (0..1) through a value scale. */
class IParamFunctionValue
{
public:
    /** Not owned; null leaves the object without a parameter (position 0). */
    virtual void SetParameter(INonModifiableParam* parameter) = 0;
    virtual INonModifiableParam* GetParameter() const = 0;
    /** The position of the parameter's current value, clamped to 0..1. */
    virtual float GetValue() const = 0;
    /** Notified when the position changes. */
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IParamFunctionValue() = default;
};

/** IParamFunctionValue whose notifier is reached through GetPositionNotifier (see CBoolStateBase). */
class CParamFunctionValueBase : public IParamFunctionValue
{
public:
    INotifier* GetChangeNotifier() final { return GetPositionNotifier(); }

protected:
    virtual INotifier* GetPositionNotifier() = 0;
};
