/*
 * Joins three parameter controls to one drag handler and one key handler that work on the same x,
 * y and z. Each setter writes to both handlers, because the range getters read the drag handler
 * alone and would not show a difference.
 */
#include "gui/widgets/CXYZParamScratchPad.h"

CXYZParamScratchPad::CXYZParamScratchPad(IParam* x, IParam* y, IParam* z)
    : CDrawableWidget(true), m_x(x), m_y(y), m_z(z), m_dragControl(GetMouseHandler(), this, &m_x, &m_y, &m_z),
      m_keyControl(GetKeyboardHandler(), this, &m_x, &m_y, &m_z), m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, &m_dragControl, &m_keyControl);
    SetOffscreenBuffer(1);
    SetAutoFocus(true);
}

CXYZParamScratchPad::~CXYZParamScratchPad()
{
    // Has to run in the destructor body, while the handlers and the controls they point to still
    // exist.
    DetachParts();
}

void CXYZParamScratchPad::SetXPixelRange(int32_t pixels)
{
    m_dragControl.SetXRange(static_cast<float>(pixels));
    m_keyControl.SetXRange(static_cast<float>(pixels));
}

void CXYZParamScratchPad::SetYPixelRange(int32_t pixels)
{
    m_dragControl.SetYRange(static_cast<float>(pixels));
    m_keyControl.SetYRange(static_cast<float>(pixels));
}

void CXYZParamScratchPad::SetZPixelRange(int32_t pixels)
{
    m_dragControl.SetZRange(static_cast<float>(pixels));
    m_keyControl.SetZRange(static_cast<float>(pixels));
}

void CXYZParamScratchPad::SetNumericEntryEnabled(bool enabled)
{
    m_dragControl.SetNumericEntryEnabled(enabled);
    m_keyControl.SetNumericEntryEnabled(enabled);
}
