#pragma once

#include "gui/widgets/IParamControl.h"
#include "params/CParamFunctionValue.h"
#include "params/IChangeControl.h"

class IValueEditorFactory;

/**
 * The link of a parameter widget to its parameter: the position of the
 * parameter's value on the control's value scale (kept by the
 * CParamFunctionValue base), positions written back as values, the
 * parameter's edit gestures, and fine mode.
 *
 * Fine mode multiplies the number of discrete positions by the fine ratio,
 * unless the description limits the count (an integer or boolean range),
 * in which case it switches itself off again; on a continuous scale it only
 * flags the drag, wheel and key steps to divide by the ratio.
 *
 * The parameter is seen through its read interface for the position: a
 * parameter object that does not offer INonModifiableParam is edited but
 * shows no position. Not owned; it must outlive the control or be replaced
 * first. GUI thread only.
 */
class CParamControl : public CParamFunctionValue, public IParamControl, public virtual IChangeControl
{
public:
    explicit CParamControl(IParam* parameter = nullptr);
    ~CParamControl() override;

    // IParamControl
    void SetParameter(IParam* parameter) override;
    void SetPosition(float position) override;
    void SetFineMode(bool fine) override;
    bool IsFineMode() const override { return m_fineMode; }
    void SetFineRatio(int32_t ratio) override;
    int32_t GetFineRatio() const override { return m_fineRatio; }
    IParam* GetParameter() override { return m_parameter; }
    float GetPageStep() const override { return m_pageStep; }

    /**
     * The value source of the position (IParamFunctionValue): a parameter
     * that is also settable becomes the edited parameter; a read-only one
     * leaves the control without one.
     */
    void SetParameter(INonModifiableParam* parameter) override;
    using CParamFunctionValue::GetParameter;

    /** The current position 0..1 (the position's value object). */
    float GetPosition() const { return CParamFunctionValue::GetValue(); }

    // IChangeControl, passed to the parameter (IChangeState is answered from it by the base).
    void BeginChange() override;
    void EndChange() override;

    /**
     * Who makes the value edit box of the widgets on this control: the
     * value edit box's shared factory at first; not owned, null for none.
     */
    void SetValueEditorFactory(IValueEditorFactory* factory) { m_valueEditorFactory = factory; }
    IValueEditorFactory* GetValueEditorFactory() const { return m_valueEditorFactory; }

private:
    IParam* m_parameter = nullptr;
    float m_pageStep = 5.0f;
    int32_t m_fineRatio = 10;
    bool m_fineMode = false;
    IValueEditorFactory* m_valueEditorFactory = nullptr;
};
