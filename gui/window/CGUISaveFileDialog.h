#pragma once

#include "gui/window/CGUIFileDialog.h"

/**
 * The common Save As dialog. A file to be saved need not exist yet, so
 * `fileMustExist` starts false; and a chosen file that exists is replaced
 * only after the user confirmed it in a message box (OFN_OVERWRITEPROMPT):
 * nothing is overwritten silently.
 */
class CGUISaveFileDialog : public CGUIFileDialog
{
public:
    CGUISaveFileDialog() { fileMustExist = false; }

protected:
    BOOL RunDialog(OPENFILENAMEA* request) override;
};
