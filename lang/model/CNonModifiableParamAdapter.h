#pragma once

#include "core/CListenerList.h"
#include "params/INonModifiableParam.h"
#include "params/ISynchronizable.h"

#include <atomic>
#include <functional>
#include <memory>

class IChangeState;
class IInvoker;
class IListener;
class IParamValue;

/**
 * A model parameter (whose objects live on the worker thread) seen from the
 * editor's thread: reads come from a copy kept on the editor's side; the
 * model's changes travel to the editor as posted commands, at most one of
 * each kind queued at a time, so that a burst of changes on the worker
 * costs the editor one notification carrying the latest value. A command
 * still queued when the adapter is destroyed does nothing. Synchronize takes
 * over a value still pending at once (before a GUI state is applied).
 *
 * Constructed, used and destroyed on the editor's thread.
 */
class CNonModifiableParamAdapter : public virtual INonModifiableParam, public virtual ISynchronizable
{
public:
    CNonModifiableParamAdapter(INonModifiableParam* source, IInvoker* editorInvoker, IInvoker* modelInvoker);
    CNonModifiableParamAdapter(const CNonModifiableParamAdapter&) = delete;
    CNonModifiableParamAdapter& operator=(const CNonModifiableParamAdapter&) = delete;
    ~CNonModifiableParamAdapter() override;

    IParamInfo* GetInfo() override;
    const IParamInfo* GetInfo() const override;
    float GetValue() const override { return m_cachedValue; }
    bool IsChanging() const override { return m_changing; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    void Synchronize() override { ApplyValue(); }

protected:
    CNonModifiableParamAdapter(IParamValue* value, IObservable* observable, IChangeState* state,
                               IInvoker* editorInvoker, IInvoker* modelInvoker);
    /** Runs `work` on the model's thread and waits for it. */
    void SendToModel(const std::function<void()>& work);

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    float m_cachedValue = 0.0f;
    bool m_changing = false;

private:
    struct SShared;
    class CApplyCommand;

    void Attach();
    void OnSourceValue();
    void OnSourceBegin();
    void OnSourceEnd();
    void ApplyValue();
    void ApplyChanging();

    IInvoker* m_editorInvoker;
    IInvoker* m_modelInvoker;
    IParamValue* m_sourceValue;
    IObservable* m_sourceObservable;
    IChangeState* m_sourceState;
    IListener* m_valueHook = nullptr;
    IListener* m_beginHook = nullptr;
    IListener* m_endHook = nullptr;
    std::shared_ptr<SShared> m_shared;
};
