#include "gui/skin/testing/CTestSkinWindow.h"

#include "gui/skin/CSkinFonts.h"

CTestSkinWindow::~CTestSkinWindow()
{
    // Widgets first: their published objects let go of them as they go.
    owned.clear();
    for (const std::string& file : fonts)
    {
        CSkinFonts::Release(file.c_str());
    }
}
