#include "generations/older/gui/testing/CSkinReaderTestWindow.h"

#include "gui/skin/CSkinFonts.h"

CSkinReaderTestWindow::~CSkinReaderTestWindow()
{
    // Widgets first: their published objects let go of them as they go.
    owned.clear();
    for (const std::string& file : fonts)
    {
        CSkinFonts::Release(file.c_str());
    }
}
