#include "lang/model/DSPParameterBinding.h"

#include "core/CObjectRegistry.h"
#include "core/INotifier.h"
#include "lang/model/CDSPInputParam.h"
#include "lang/model/CDSPOutputCurve.h"
#include "lang/model/CDSPOutputParam.h"
#include "lang/model/ModelRegistration.h"
#include "lang/model/TCallbackParam.h"
#include "params/ICurveInfo.h"
#include "params/IEditorModel.h"
#include "params/IParamInfo.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include <cstdio>

namespace
{
CTextString Identifier(const char* pattern, int32_t index)
{
    char text[48];
    std::snprintf(text, sizeof(text), pattern, static_cast<int>(index));
    return CTextString(text);
}

template <class M>
void PublishPauseSwitch(M* mirror, const CTextString& id, CObjectRegistry& registry, IEditorModel& model)
{
    typedef TCallbackParam<M, bool> P;
    auto* pause = new P(mirror, &P::template Read<&M::IsPaused>, &P::template Write<&M::SetPaused>);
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
} // namespace

bool RegisterDSPInput(CDSPInputParam* mirror, CObjectRegistry& registry, const char* id)
{
    ModelRegistration::SObjectParts parts;
    parts.observable = static_cast<IParam*>(mirror);
    parts.parameter = mirror;
    parts.nonModifiableParameter = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {static_cast<IParam*>(mirror)->GetInfo()};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 1) && infos[0] != nullptr;
}

bool RegisterDSPOutput(CDSPOutputParam* mirror, CObjectRegistry& registry, const char* id)
{
    ModelRegistration::SObjectParts parts;
    parts.observable = mirror;
    parts.nonModifiableParameter = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {mirror->GetInfo()};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 1) && infos[0] != nullptr;
}

bool RegisterDSPOutputCurve(CDSPOutputCurve* mirror, CObjectRegistry& registry, const char* id)
{
    ModelRegistration::SObjectParts parts;
    parts.observable = mirror;
    parts.nonModifiableCurve = mirror;
    parts.refreshable = mirror;
    static const char* const suffixes[] = {".x_info", ".y_info"};
    ICurveInfo* info = mirror->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 2) && info != nullptr;
}

void RegisterDSPParameters(IPluginContext* context, CObjectRegistry& registry, IEditorModel& model,
                           IListener* changeListener, IListener* stateChangeListener)
{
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
            continue;
        }
        auto* mirror = new CDSPInputParam(binding, timer);
        model.AddParameter(mirror);
        // The plug-in's state holds its inputs: a restore of it leaves them as it set them.
        model.AddOwnerStateValue(mirror);
        ModelRegistration::SObjectParts parts;
        parts.parameter = mirror;
        parts.nonModifiableParameter = mirror;
        ModelRegistration::RegisterParts(registry, Identifier("input%d", i).GetText(), parts, nullptr,
                                         nullptr, 0);
        const CTextString id = Identifier("dsp.input%d", i);
        RegisterDSPInput(mirror, registry, id.GetText());
        if (changeListener != nullptr)
        {
            mirror->GetChangeNotifier()->AddListener(changeListener);
        }
        const IParamInfo* info = static_cast<const IParam*>(binding)->GetInfo();
        if (stateChangeListener != nullptr && (info == nullptr || info->GetType() != ParamTypeTrigger))
        {
            mirror->GetChangeNotifier()->AddListener(stateChangeListener);
        }
        PublishPauseSwitch<CDSPOutputParam>(mirror, id, registry, model);
    }

    IHostParamBindingArray* outputs = context->GetHostOutputBindings();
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
        parts.nonModifiableParameter = mirror;
        ModelRegistration::RegisterParts(registry, Identifier("output%d", i).GetText(), parts, nullptr,
                                         nullptr, 0);
        const CTextString id = Identifier("dsp.output%d", i);
        RegisterDSPOutput(mirror, registry, id.GetText());
        PublishPauseSwitch<CDSPOutputParam>(mirror, id, registry, model);
    }

    ICurveEntryArray* curves = context->GetCurveEntries();
    for (int32_t i = 0; curves != nullptr && i < curves->GetCount(); ++i)
    {
        ICurveEntry* entry = curves->GetAt(i);
        if (entry == nullptr)
        {
            continue;
        }
        auto* mirror = new CDSPOutputCurve(entry, timer);
        model.AddCurve(mirror);
        const CTextString id = Identifier("dsp.output_curve%d", i);
        RegisterDSPOutputCurve(mirror, registry, id.GetText());
        PublishPauseSwitch<CDSPOutputCurve>(mirror, id, registry, model);
    }
}
