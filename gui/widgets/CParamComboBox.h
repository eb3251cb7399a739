#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/widgets/CParamControl.h"
#include "gui/window/CComboBoxWindow.h"

/**
 * A drop-down list bound to a parameter: its n items stand for the
 * positions 0, 1 / (n - 1) .. 1, and it selects the item nearest to the
 * parameter's position whenever the parameter changes or items are added.
 * A selection by the user, with the mouse or the keyboard, sets the
 * position in one edit gesture (opened by CBN_SELCHANGE, closed by
 * CBN_SELENDOK, which the control sends together) and fires the changed
 * notifier. Without items nothing is selected or set. The parameter is not
 * owned and outlives the list. GUI thread only.
 */
class CParamComboBox : public CComboBoxWindow
{
public:
    explicit CParamComboBox(IParam* parameter);
    ~CParamComboBox() override;

    /** The drop-down list; it selects the parameter's item as soon as it has items. */
    bool Create(IGUIWindow* parent) override;
    /** Selects the parameter's item, then repaints. */
    void Redraw() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    INotifier* GetChangedNotifier() { return &m_changedNotifier; }
    CParamControl& GetControl() { return m_control; }

private:
    void SelectPosition();

    CParamControl m_control;
    CListenerList m_changedNotifier;
    TMemberCallback<CParamComboBox> m_positionCallback{this, &CParamComboBox::Redraw};
};
