#pragma once

#include "gui/window/CGUIFileDialog.h"

/** The common Open dialog. */
class CGUIOpenFileDialog : public CGUIFileDialog
{
protected:
    BOOL RunDialog(OPENFILENAMEA* request) override;
};
