#pragma once

#include "generations/older/gui/CPluginEditor.h"

class IPluginGUI;

namespace early2007
{
/**
 * The editor of the early-2007 generation: the older generation's, on skins
 * of language 1.3.1, with a ".paused" switch published beside each input,
 * output and curve of the plug-in, and persistent curves and surfaces kept
 * as well: across skin changes all three, in the editor record the
 * parameters ("paramStates") and the curves' functions ("curveStates").
 */
class CPluginEditor : public older::CPluginEditor
{
public:
    CPluginEditor();

    /** A factory for SDeliverable::createGUI: a GUI object with this editor; null when out of memory. */
    static IPluginGUI* CreatePluginGUI();
};

/** The early-2007 generation's editor rules: its skin language, with pause switches and kept functions. */
const older::CPluginEditor::SRules& EditorRules();
} // namespace early2007
