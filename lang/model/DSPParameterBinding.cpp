/*
 * Wraps the plug-in's host bindings and curve entries in mirrors, hands each mirror to the editor
 * model and publishes it in the registry. RegisterDSPParameters walks inputs, outputs and curves
 * in turn. The per-kind functions fill in the interfaces a mirror offers, and all of them go
 * through RegisterMirror, which also checks that the requested descriptions exist. Registry
 * entries do not own the mirrors, so the model has to keep them for as long as the entries are
 * used.
 */
#include "lang/model/DSPParameterBinding.h"

#include "core/CObjectRegistry.h"
#include "core/INotifier.h"
#include "lang/model/CDSPInputParam.h"
#include "lang/model/CDSPOutputCurve.h"
#include "lang/model/CDSPOutputParam.h"
#include "lang/model/ModelRegistration.h"
#include "params/ICurveInfo.h"
#include "params/IEditorModel.h"
#include "params/IParamInfo.h"
#include "params/TCallbackParam.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include <cstdio>

namespace
{
CTextString Identifier(const char* pattern, int32_t index)
{
    // The longest pattern used here, "dsp.output_curve%d", has 16 characters before the number;
    // with up to 11 for a 32-bit integer and the terminator it needs 28 bytes.
    char text[48];
    std::snprintf(text, sizeof(text), pattern, static_cast<int>(index));
    return CTextString(text);
}

// Wraps the mirror's IsPaused and SetPaused as a boolean parameter from 0 to 1, so pausing is done
// by writing an ordinary parameter. For "dsp.input0" it registers "dsp.input0.paused" and, through
// RegisterParameter, "dsp.input0.paused.info".
void PublishPauseSwitch(CPolledMirror* mirror, const CTextString& id, CObjectRegistry& registry,
                        IEditorModel& model)
{
    typedef TCallbackParam<CPolledMirror, bool> P;
    auto* pause = new P(mirror, &P::Read<&CPolledMirror::IsPaused>, &P::Write<&CPolledMirror::SetPaused>);
    // Handed to the model because the registry entry made below does not own it.
    model.AddDetachable(pause);
    CTextString name(id);
    name.Append(".paused");
    CParamInfo& info = pause->GetModifiableInfo();
    info.SetName(name.GetText());
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetType(ParamTypeBoolean);
    RegisterParameter(name.GetText(), pause, registry);
}

/** The main entry and `count` description entries, each of which must exist. */
bool RegisterMirror(CObjectRegistry& registry, const char* id, const ModelRegistration::SObjectParts& parts,
                    const char* const* suffixes, IParamInfo* const* infos, int32_t count)
{
    bool described = true;
    for (int32_t i = 0; i < count; ++i)
    {
        // One missing description makes the result false, but does not stop the registration of
        // the others.
        described = described && infos[i] != nullptr;
    }
    // The registration stands first in the condition so that it runs even when a description is
    // missing.
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, count) && described;
}
} // namespace

bool RegisterDSPInput(CDSPInputParam* mirror, CObjectRegistry& registry, const char* id, bool descriptions)
{
    ModelRegistration::SObjectParts parts;
    // Goes through the IParam base to reach the observable; GetInfo below is called through the
    // same base.
    parts.observable = static_cast<IParam*>(mirror);
    parts.parameter = mirror;
    parts.nonModifiableParameter = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {static_cast<IParam*>(mirror)->GetInfo()};
    // With a count of 0 the arrays are ignored and only the main entry is made.
    return RegisterMirror(registry, id, parts, suffixes, infos, descriptions ? 1 : 0);
}

bool RegisterDSPOutput(CDSPOutputParam* mirror, CObjectRegistry& registry, const char* id, bool descriptions)
{
    ModelRegistration::SObjectParts parts;
    parts.observable = mirror;
    parts.nonModifiableParameter = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {mirror->GetInfo()};
    return RegisterMirror(registry, id, parts, suffixes, infos, descriptions ? 1 : 0);
}

bool RegisterDSPOutputCurve(CDSPOutputCurve* mirror, CObjectRegistry& registry, const char* id,
                            bool descriptions)
{
    ModelRegistration::SObjectParts parts;
    parts.observable = mirror;
    parts.nonModifiableCurve = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".x_info", ".y_info"};
    ICurveInfo* info = mirror->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr};
    // The separate test of info matters when descriptions are off: the count is then 0, so
    // RegisterMirror looks at no description.
    return RegisterMirror(registry, id, parts, suffixes, infos, descriptions ? 2 : 0) && info != nullptr;
}

void RegisterDSPParameters(IPluginContext* context, CObjectRegistry& registry, IEditorModel& model,
                           IListener* changeListener, IListener* stateChangeListener,
                           const SDSPPublication& publication)
{
    // Without input bindings nothing at all is published, outputs and curves included.
    if (context == nullptr || context->GetHostInputBindings() == nullptr)
    {
        return;
    }
    ITimerSource* timer = model.GetContext();

    IHostParamBindingArray* inputs = context->GetHostInputBindings();
    for (int32_t i = 0; i < inputs->GetCount(); ++i)
    {
        IParam* binding = inputs->GetAt(i);
        if (binding == nullptr)
        {
            // A skipped slot keeps its number: with slots 0 and 2 filled, the identifiers are
            // "input0" and "input2".
            continue;
        }
        auto* mirror = new CDSPInputParam(binding, timer);
        model.AddParameter(mirror);
        // The plug-in's state holds its inputs: a restore of it leaves them as it set them.
        model.AddOwnerStateValue(mirror);
        // The plain "input%d" entry offers just the two parameter interfaces; the observable, the
        // refreshable and the descriptions are reached through the "dsp." entry of the same
        // mirror.
        ModelRegistration::SObjectParts parts;
        parts.parameter = mirror;
        parts.nonModifiableParameter = mirror;
        ModelRegistration::RegisterParts(registry, Identifier("input%d", i).GetText(), parts, nullptr,
                                         nullptr, 0);
        const CTextString id = Identifier("dsp.input%d", i);
        RegisterDSPInput(mirror, registry, id.GetText(), publication.descriptions);
        if (changeListener != nullptr)
        {
            // Listeners are attached to the mirror, not the binding, so they are called from the
            // mirror's refresh rather than on the thread that changed the value.
            mirror->GetChangeNotifier()->AddListener(changeListener);
        }
        const IParamInfo* info = static_cast<const IParam*>(binding)->GetInfo();
        // The type is read from the plug-in's binding; an input without a description counts as no
        // trigger and is listened to.
        if (stateChangeListener != nullptr && (info == nullptr || info->GetType() != ParamTypeTrigger))
        {
            mirror->GetChangeNotifier()->AddListener(stateChangeListener);
        }
        if (publication.pauseSwitches)
        {
            PublishPauseSwitch(mirror, id, registry, model);
        }
    }

    IHostParamBindingArray* outputs = context->GetHostOutputBindings();
    // Missing output bindings skip just this loop, so the curves below are still published.
    for (int32_t i = 0; outputs != nullptr && i < outputs->GetCount(); ++i)
    {
        IParam* binding = outputs->GetAt(i);
        if (binding == nullptr)
        {
            continue;
        }
        auto* mirror = new CDSPOutputParam(binding, timer);
        model.AddParameter(mirror);
        ModelRegistration::SObjectParts parts;
        // Outputs are offered as non-modifiable only, so a lookup of the plain entry for a
        // modifiable parameter finds nothing.
        parts.nonModifiableParameter = mirror;
        ModelRegistration::RegisterParts(registry, Identifier("output%d", i).GetText(), parts, nullptr,
                                         nullptr, 0);
        const CTextString id = Identifier("dsp.output%d", i);
        RegisterDSPOutput(mirror, registry, id.GetText(), publication.descriptions);
        if (publication.pauseSwitches)
        {
            PublishPauseSwitch(mirror, id, registry, model);
        }
    }

    ICurveEntryArray* curves = context->GetCurveEntries();
    for (int32_t i = 0; curves != nullptr && i < curves->GetCount(); ++i)
    {
        ICurveEntry* entry = curves->GetAt(i);
        if (entry == nullptr)
        {
            continue;
        }
        // Curves take their refresh period from the publication settings, unlike the parameter
        // mirrors above, which are given none here.
        auto* mirror = new CDSPOutputCurve(entry, timer, publication.curveRefreshMs);
        model.AddCurve(mirror);
        // A curve has no plain identifier beside this one.
        const CTextString id = Identifier("dsp.output_curve%d", i);
        RegisterDSPOutputCurve(mirror, registry, id.GetText(), publication.descriptions);
        if (publication.pauseSwitches)
        {
            PublishPauseSwitch(mirror, id, registry, model);
        }
    }
}
