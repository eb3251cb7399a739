#pragma once

#include "lang/model/CPolledMirror.h"
#include "params/INonModifiableParam.h"

#include <cstdint>

class IParam;
class ITimerSource;

/**
 * A read-only mirror of one plug-in parameter binding in a model or a skin.
 * Reads go to the binding at once; the binding's notifications are handed
 * on at the mirror's refresh (CPolledMirror).
 */
class CDSPOutputParam : public virtual INonModifiableParam, public CPolledMirror
{
public:
    static constexpr int32_t kDefaultRefreshMs = 50;

    /** The source and the timer source are not owned and must outlive the mirror. */
    CDSPOutputParam(IParam* source, ITimerSource* timer);

    IParamInfo* GetInfo() override;
    const IParamInfo* GetInfo() const override;
    float GetValue() const override;
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_lastChanging.load(); }

protected:
    IParam* GetSource() const { return m_source; }

private:
    IParam* m_source;
};
