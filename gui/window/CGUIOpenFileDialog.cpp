/*
 * Shows the system's file-open dialog; cancelling and failure both return FALSE.
 */
#include "gui/window/CGUIOpenFileDialog.h"

BOOL CGUIOpenFileDialog::RunDialog(OPENFILENAMEA* request)
{
    return GetOpenFileNameA(request);
}
