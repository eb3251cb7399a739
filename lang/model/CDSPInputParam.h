#pragma once

#include "lang/model/CDSPOutputParam.h"
#include "params/IParam.h"

/**
 * The modifiable mirror of a plug-in input: writes reach the binding at once
 * on the caller's thread (a model link on the worker may so automate the
 * host) and are notified at once; the binding's own notifications wait for
 * the refresh as in CDSPOutputParam.
 */
class CDSPInputParam : public CDSPOutputParam, public virtual IParam
{
public:
    CDSPInputParam(IParam* source, ITimerSource* timer) : CDSPOutputParam(source, timer) {}

    IParamInfo* GetInfo() override { return CDSPOutputParam::GetInfo(); }
    const IParamInfo* GetInfo() const override { return CDSPOutputParam::GetInfo(); }
    float GetValue() const override { return CDSPOutputParam::GetValue(); }
    INotifier* GetChangeNotifier() override { return CDSPOutputParam::GetChangeNotifier(); }
    INotifier* GetBeginChangeNotifier() override { return CDSPOutputParam::GetBeginChangeNotifier(); }
    INotifier* GetEndChangeNotifier() override { return CDSPOutputParam::GetEndChangeNotifier(); }
    bool IsChanging() const override { return CDSPOutputParam::IsChanging(); }

    void SetValue(float value) override;
    void BeginChange() override;
    void EndChange() override;
};
