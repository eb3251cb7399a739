/*
 * Fills a context record through another context's getters, so any implementation can be the
 * source and later changes to it are not followed.
 */
#include "plugin/CPluginContext.h"

void CPluginContext::CopyFrom(const IPluginContext* source)
{
    // Assigning a default-constructed record nulls every field, so nothing from an earlier source
    // lingers.
    if (!source)
    {
        *this = CPluginContext();
        return;
    }
    productInfo = source->GetProductInfo();
    pins = source->GetPins();
    hostInputBindings = source->GetHostInputBindings();
    hostOutputBindings = source->GetHostOutputBindings();
    curveEntries = source->GetCurveEntries();
    modelLoader = source->GetModelLoader();
    effectState = source->GetEffectState();
    undoHistory = source->GetUndoHistory();
    midiMappings = source->GetMIDIMappings();
    globalSettings = source->GetGlobalSettings();
    midiInputDefaultFlag = source->GetMIDIInputDefaultFlag();
    midiOutputDefaultFlag = source->GetMIDIOutputDefaultFlag();
    productPaths = source->GetProductPaths();
}
