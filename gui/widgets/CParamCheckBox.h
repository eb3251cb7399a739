#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/widgets/CParamControl.h"
#include "gui/window/CGUIMessageWindow.h"

/**
 * A check box (the system "Button" control as an auto check box,
 * subclassed) bound to a parameter: checked while the parameter's position
 * is above 0.5, whatever changes it. A click, the space bar or Enter
 * toggles it and sets the position to 1 or 0 in one edit gesture (the
 * unchanged position first, then the new one), then fires the changed
 * notifier. The parameter is not owned and outlives the box. GUI thread
 * only.
 */
class CParamCheckBox : public CGUIMessageWindow
{
public:
    explicit CParamCheckBox(IParam* parameter);
    ~CParamCheckBox() override;

    /** The check box with the default GUI font, showing the parameter; sized by its owner. */
    bool Create(IGUIWindow* parent) override;
    /** Puts the check mark in line with the parameter, then repaints. */
    void Redraw() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    INotifier* GetChangedNotifier() { return &m_changedNotifier; }
    CParamControl& GetControl() { return m_control; }

private:
    CParamControl m_control;
    CListenerList m_changedNotifier;
    TMemberCallback<CParamCheckBox> m_positionCallback{this, &CParamCheckBox::Redraw};
};
