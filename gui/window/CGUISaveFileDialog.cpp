/*
 * Runs the system's Save As dialog, adding the overwrite prompt to the request's flags.
 */
#include "gui/window/CGUISaveFileDialog.h"

BOOL CGUISaveFileDialog::RunDialog(OPENFILENAMEA* request)
{
    request->Flags |= OFN_OVERWRITEPROMPT;
    return GetSaveFileNameA(request);
}
