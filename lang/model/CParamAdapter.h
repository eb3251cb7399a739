#pragma once

#include "lang/model/CNonModifiableParamAdapter.h"
#include "params/IParam.h"

/**
 * The modifiable adapter: writes update the editor-side copy and are notified
 * at once on the editor's thread, and reach the model parameter through
 * calls that wait on the model's thread.
 */
class CParamAdapter : public CNonModifiableParamAdapter, public virtual IParam
{
public:
    CParamAdapter(IParam* source, IInvoker* editorInvoker, IInvoker* modelInvoker);

    IParamInfo* GetInfo() override { return CNonModifiableParamAdapter::GetInfo(); }
    const IParamInfo* GetInfo() const override { return CNonModifiableParamAdapter::GetInfo(); }
    float GetValue() const override { return m_cachedValue; }
    bool IsChanging() const override { return m_changing; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }

    void SetValue(float value) override;
    void BeginChange() override;
    void EndChange() override;

private:
    IParam* m_source;
};
