#pragma once

#include "gui/settings/CMIDIMappingTable.h"
#include "gui/widgets/CParamEditBox.h"
#include "gui/window/CGUIScrollWindow.h"

#include <memory>
#include <vector>

class CGUIBoxLayout;
class IGUILayoutItem;

/**
 * The "MIDI Input" or "MIDI Output" page of the settings dialog: the
 * mapping table (CMIDIMappingTable) shown as rows of controls, in a scroll
 * window. The controls exist while the page's native window does: made
 * when it is created, released with the table when it is destroyed. GUI
 * thread.
 */
class CMIDIMappingPage : public CGUIScrollWindow
{
public:
    CMIDIMappingPage(IMIDICCEvent* lastEvent, IPointerArray<IParamValue>* descriptions,
                     IMIDICCSettingArray* mappings, CBoolProperty* useGlobal);
    ~CMIDIMappingPage() override;

    /** Before the page's window is created: the output page's channels start at 1. */
    void SetOutput(bool output) { m_output = output; }
    /** Before the page's window is created: who hears first of an edit box's focus gain. */
    void SetEditFocusOrder(EEditFocusOrder order) { m_editFocus = order; }
    EEditFocusOrder GetEditFocusOrder() const { return m_editFocus; }
    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    CMIDIMappingTable* GetTable() { return m_table.get(); }

private:
    void BuildContent();
    void Release();
    template <class W> W* Add(W* window);
    IGUILayoutItem* Cell(IGUIWindow* window);
    IGUIWindow* Label(const char* text, int32_t weight, bool italic);
    IGUIWindow* EditBox(IParam* parameter);
    IGUIWindow* CheckBox(IParam* parameter, bool learn);
    /** The lists of the parameter rows reserve room for their items first. */
    IGUIWindow* ResponseList(IParam* parameter, bool parameterRow);
    IGUIWindow* RangeText(IParam* parameter);

    IMIDICCEvent* m_lastEvent;
    IPointerArray<IParamValue>* m_descriptions;
    IMIDICCSettingArray* m_mappings;
    CBoolProperty* m_useGlobal;
    bool m_output = false;
    EEditFocusOrder m_editFocus = EEditFocusOrder::EntryFirst;
    std::unique_ptr<CMIDIMappingTable> m_table;
    CGUIScrollWindow m_content;
    std::unique_ptr<CGUIBoxLayout> m_layout;
    std::vector<std::unique_ptr<IGUIWindow>> m_windows;
};
