#pragma once

#include "gui/draw/CFont.h"
#include "gui/window/CGUIMessageWindow.h"

/**
 * A drop-down list (the system "ComboBox" control, subclassed). Its owner
 * adds the items with the standard messages (CB_ADDSTRING). The control
 * starts with the default GUI font; an owner that wants another describes
 * it in GetFont and sends it with WM_SETFONT. The height it is given is the
 * height of the dropped list; the closed field takes its height from the
 * font, and that is the window's size that layouts read. GUI thread only.
 */
class CComboBoxWindow : public CGUIMessageWindow
{
public:
    CComboBoxWindow();
    ~CComboBoxWindow() override;

    /** A drop-down list with a client edge and a vertical scroll bar; shown when the visible flag is set. */
    bool Create(IGUIWindow* parent) override;

    /** The list's own font description: empty, default character set, anti-aliased, until set. */
    CFont& GetFont() { return m_font; }

private:
    CFont m_font;
};
