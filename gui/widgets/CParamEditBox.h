#pragma once

#include "gui/widgets/CParamTextEntry.h"
#include "gui/window/CGUIEditControl.h"

/** Holds the entry of a parameter edit box, so that it exists before the edit control bound to it. */
struct SParamTextEntryHolder
{
    explicit SParamTextEntryHolder(IParam* parameter) : m_entry(parameter) {}
    CParamTextEntry m_entry;
};

/** Who hears first of the focus an edit box gains. */
enum class EEditFocusOrder : int32_t
{
    /** The numeric entry opens the gesture, then the native control handles the focus. */
    EntryFirst,
    /** The native control handles the focus, then the numeric entry opens the gesture. */
    NativeFirst,
};

/**
 * An edit control that shows a parameter's value and sets the number typed
 * into it (through its numeric entry: clamped into the range, text that is
 * no number ignored). Typing is one edit gesture on the parameter, from
 * taking the focus until Enter or the loss of the focus commits the text;
 * a commit after Enter, when the focus leaves, is framed by a gesture of
 * its own, and a box destroyed mid-gesture ends it. The parameter is not
 * owned and outlives the box. GUI thread only.
 */
class CParamEditBox : private SParamTextEntryHolder, public CGUIEditControl
{
public:
    explicit CParamEditBox(IParam* parameter);
    ~CParamEditBox() override;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    /** The text shown and its format; the parameter edited. */
    CParamTextEntry& GetEntry() { return m_entry; }
    CGUIEditControl& GetEditControl() { return *this; }
    void SetFocusOrder(EEditFocusOrder order) { m_focusOrder = order; }
    EEditFocusOrder GetFocusOrder() const { return m_focusOrder; }

private:
    void BeginGesture();
    void EndGesture();

    bool m_inGesture = false;
    EEditFocusOrder m_focusOrder = EEditFocusOrder::EntryFirst;
};
