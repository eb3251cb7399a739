#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CInvisibleDrawable.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "gui/widgets/CXYZDragControl.h"
#include "gui/widgets/CXYZKeyControl.h"

/**
 * An area without a picture that edits three parameters: dragging in it
 * moves x and y by the pointer's travel, the wheel moves z, and the keys
 * move all three (CXYZDragControl, CXYZKeyControl). It draws nothing, so
 * whatever lies under it (usually an image of the skin) shows through. It
 * takes the focus when the pointer enters it. The parameters are not owned.
 * GUI thread only.
 */
class CXYZParamScratchPad : public CDrawableWidget
{
public:
    CXYZParamScratchPad(IParam* x, IParam* y, IParam* z);
    ~CXYZParamScratchPad() override;

    /** Pixels for the whole range of each axis, in the drag and the key handler alike. */
    void SetXPixelRange(int32_t pixels);
    void SetYPixelRange(int32_t pixels);
    void SetZPixelRange(int32_t pixels);
    float GetXPixelRange() const { return m_dragControl.GetXRange(); }
    float GetYPixelRange() const { return m_dragControl.GetYRange(); }
    float GetZPixelRange() const { return m_dragControl.GetZRange(); }
    /** Whether a double click or "e" opens the value edit box for z. */
    void SetNumericEntryEnabled(bool enabled);

    CParamControl& GetXControl() { return m_x; }
    CParamControl& GetYControl() { return m_y; }
    CParamControl& GetZControl() { return m_z; }
    CXYZDragControl& GetDragControl() { return m_dragControl; }
    CXYZKeyControl& GetKeyControl() { return m_keyControl; }

private:
    CParamControl m_x;
    CParamControl m_y;
    CParamControl m_z;
    CInvisibleDrawable m_drawable;
    CXYZDragControl m_dragControl;
    CXYZKeyControl m_keyControl;
    CWidgetWindowHandler m_windowHandler;
};
