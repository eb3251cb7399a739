#pragma once

#include "gui/types/GUITypes.h"

#include <memory>

class CParamControl;
class IGUIWindow;

/**
 * The value edit box a drag or key handler has opened: at most one, owned,
 * replaced by the next one and deleted with the holder. The box closes its
 * own native window when its text is entered; the object stays until then.
 */
class CValueEditorHolder
{
public:
    CValueEditorHolder();
    CValueEditorHolder(const CValueEditorHolder&) = delete;
    CValueEditorHolder& operator=(const CValueEditorHolder&) = delete;
    ~CValueEditorHolder();

    /**
     * Closes and deletes an open box, then asks the control's value editor
     * factory for a new one for the control's parameter, creates it hidden
     * with `parent` as parent, moves it to `screenPoint`, brings it to the
     * top and shows it. Nothing opens without a factory, a parameter or a
     * box that could be created.
     */
    void Open(CParamControl& control, IGUIWindow* parent, const SGUIPoint& screenPoint);
    void Close();
    /** The open box, or null. */
    IGUIWindow* GetEditor() const { return m_editor.get(); }

private:
    std::unique_ptr<IGUIWindow> m_editor;
};
