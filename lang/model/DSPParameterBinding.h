#pragma once

#include "lang/model/CDSPOutputCurve.h"

#include <cstdint>

class CDSPInputParam;
class CDSPOutputCurve;
class CDSPOutputParam;
class CObjectRegistry;
class IEditorModel;
class IListener;
class IPluginContext;

/** What RegisterDSPParameters publishes beside the values; default-constructed, the current generation's. */
struct SDSPPublication
{
    /** The descriptions of the "dsp." entries: ".info", or ".x_info" and ".y_info" for a curve. */
    bool descriptions = true;
    /** The pause switch of each "dsp." entry. */
    bool pauseSwitches = true;
    /** How often the output curves' mirrors refresh, in ms. */
    int32_t curveRefreshMs = CDSPOutputCurve::kDefaultRefreshMs;
};

/**
 * Publishes a plug-in instance's inputs, outputs and output curves in a
 * language builder's registry as mirrors refreshed by the editor model's
 * timer source, under fixed identifiers: "input%d" and "dsp.input%d",
 * "output%d" and "dsp.output%d", "dsp.output_curve%d", each "dsp." one with
 * its description entries and a pause switch (its identifier followed by
 * ".paused") as `publication` asks. The mirrors and switches are handed to
 * the editor model.
 *
 * The change listener, when given, hears every input's change; the
 * state-change listener every input's change but those of triggers.
 */
void RegisterDSPParameters(IPluginContext* context, CObjectRegistry& registry, IEditorModel& model,
                           IListener* changeListener, IListener* stateChangeListener,
                           const SDSPPublication& publication = SDSPPublication());

/** The mirror's main entry under `id` and, with `descriptions`, its ".info" entry; false when one was
 * refused.
 */
bool RegisterDSPInput(CDSPInputParam* mirror, CObjectRegistry& registry, const char* id,
                      bool descriptions = true);
bool RegisterDSPOutput(CDSPOutputParam* mirror, CObjectRegistry& registry, const char* id,
                       bool descriptions = true);
/** The main entry and, with `descriptions`, the ".x_info" and ".y_info" entries. */
bool RegisterDSPOutputCurve(CDSPOutputCurve* mirror, CObjectRegistry& registry, const char* id,
                            bool descriptions = true);
