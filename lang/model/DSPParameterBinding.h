#pragma once

class CDSPInputParam;
class CDSPOutputCurve;
class CDSPOutputParam;
class CObjectRegistry;
class IEditorModel;
class IListener;
class IPluginContext;

/**
 * Publishes a plug-in instance's inputs, outputs and output curves in a
 * language builder's registry as mirrors refreshed by the editor model's
 * timer source, under fixed identifiers: "input%d" and "dsp.input%d",
 * "output%d" and "dsp.output%d", "dsp.output_curve%d", each "dsp." one with
 * its description entries and a pause switch (its identifier followed by
 * ".paused"). The mirrors and switches are handed to the editor model.
 *
 * The change listener, when given, hears every input's change; the
 * state-change listener every input's change but those of triggers.
 */
void RegisterDSPParameters(IPluginContext* context, CObjectRegistry& registry, IEditorModel& model,
                           IListener* changeListener, IListener* stateChangeListener);

/** The mirror's main entry under `id` and its ".info" entry; false when either was refused. */
bool RegisterDSPInput(CDSPInputParam* mirror, CObjectRegistry& registry, const char* id);
bool RegisterDSPOutput(CDSPOutputParam* mirror, CObjectRegistry& registry, const char* id);
/** The main entry and the ".x_info" and ".y_info" entries. */
bool RegisterDSPOutputCurve(CDSPOutputCurve* mirror, CObjectRegistry& registry, const char* id);
