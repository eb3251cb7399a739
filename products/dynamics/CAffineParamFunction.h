#pragma once

#include "core/CListenerList.h"
#include "params/IObservableParamFunction.h"

/** a * x + b, with a and b as plain settings ("a", "b" in documents). */
class CAffineParamFunction : public virtual IObservableParamFunction
{
public:
    static constexpr const char* CLASS_ID = "{971F2261-2DC1-4dcb-9D31-CA9FBF3448FC}";

    explicit CAffineParamFunction(float a = 0.0f, float b = 0.0f) : a(a), b(b) {}
    CAffineParamFunction(const CAffineParamFunction& other);
    CAffineParamFunction& operator=(const CAffineParamFunction&) = delete;

    float GetValue(float x) const override { return a * x + b; }
    IParamFunction* Clone() const override { return new CAffineParamFunction(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    /** Both keys are tried; true only when both were found. */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    float a;
    float b;

private:
    CListenerList m_listeners;
};
