#include "gui/skin/LoadSkinFile.h"

#include "core/CFunctionCommand.h"
#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "core/GUIThreadCheck.h"
#include "core/IDynamicObject.h"
#include "core/IInvoker.h"
#include "core/IMessageLog.h"
#include "core/TIterator.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/ISkinWindow.h"
#include "lang/model/CCurveAdapter.h"
#include "lang/model/CNonModifiableParamAdapter.h"
#include "lang/model/CParamAdapter.h"
#include "lang/model/CSurfaceAdapter.h"
#include "lang/model/DSPParameterBinding.h"
#include "lang/model/ModelFiles.h"
#include "lang/model/ModelRegistration.h"
#include "params/IEditorModel.h"
#include "params/ISynchronizable.h"

#include <functional>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <utility>

namespace
{
/** One model object found on the model's thread: its published identifier and its part of the first kind it
 * answers (the others null). */
struct SModelObject
{
    CTextString id;
    ISurface* surface = nullptr;
    INonModifiableSurface* nonModifiableSurface = nullptr;
    ICurve* curve = nullptr;
    INonModifiableCurve* nonModifiableCurve = nullptr;
    IParam* parameter = nullptr;
    INonModifiableParam* nonModifiableParameter = nullptr;
};

/** Runs `work` on the model's thread and waits for it; at once without invoker. */
void SendToModel(IInvoker* invoker, const std::function<void()>& work)
{
    if (invoker == nullptr)
    {
        work();
        return;
    }
    CFunctionCommand command(work);
    invoker->Send(&command, false);
}

template <class I> bool FindPart(IDynamicObject* object, I*& part)
{
    part = static_cast<I*>(object->QueryInterface(I::INTERFACE_ID));
    return part != nullptr;
}

/**
 * The kinds in the order they are asked for; the first one an object answers decides (a modifiable object
 * also answers its non modifiable kind). False for an object of none of them.
 */
bool FindKind(IDynamicObject* object, SModelObject& item)
{
    return FindPart(object, item.surface) || FindPart(object, item.nonModifiableSurface) ||
           FindPart(object, item.curve) || FindPart(object, item.nonModifiableCurve) ||
           FindPart(object, item.parameter) || FindPart(object, item.nonModifiableParameter);
}

/** The objects of the model's registry that the skin can show, in the registry's order. */
std::vector<SModelObject> FindModelObjects(IEditorModel& model)
{
    std::vector<SModelObject> found;
    SendToModel(model.GetSecondContext(),
                [&]()
                {
                    // A model offers others only its exposed objects; its first registry holds what its
                    // state keeps.
                    const CObjectRegistry& registry = model.GetSecondRegistry();
                    std::unique_ptr<TIterator<const char*>> ids(registry.CreateIdIterator());
                    for (ids->First(); !ids->IsAtEnd(); ids->Next())
                    {
                        IDynamicObject* object = registry.Find(ids->Current());
                        SModelObject item;
                        if (object == nullptr || !FindKind(object, item))
                        {
                            continue;
                        }
                        MakeExposedObjectId(model.GetName(), ids->Current(), item.id);
                        found.push_back(std::move(item));
                    }
                });
    return found;
}

/** The adapter of the object's kind, registered under its identifier; its ISynchronizable. */
ISynchronizable* Publish(const SModelObject& item, IInvoker* editorInvoker, IInvoker* modelInvoker,
                         CObjectRegistry& registry)
{
    const char* id = item.id.GetText();
    if (item.surface != nullptr)
    {
        auto* adapter = new CSurfaceAdapter(item.surface, editorInvoker, modelInvoker);
        RegisterSurface(id, adapter, registry);
        return adapter;
    }
    if (item.nonModifiableSurface != nullptr)
    {
        auto* adapter =
            new CNonModifiableSurfaceAdapter(item.nonModifiableSurface, editorInvoker, modelInvoker);
        RegisterNonModifiableSurface(id, adapter, registry);
        return adapter;
    }
    if (item.curve != nullptr)
    {
        auto* adapter = new CCurveAdapter(item.curve, editorInvoker, modelInvoker);
        RegisterCurve(id, adapter, registry);
        return adapter;
    }
    if (item.nonModifiableCurve != nullptr)
    {
        auto* adapter = new CNonModifiableCurveAdapter(item.nonModifiableCurve, editorInvoker, modelInvoker);
        RegisterNonModifiableCurve(id, adapter, registry);
        return adapter;
    }
    if (item.parameter != nullptr)
    {
        auto* adapter = new CParamAdapter(item.parameter, editorInvoker, modelInvoker);
        RegisterParameter(id, adapter, registry);
        return adapter;
    }
    auto* adapter = new CNonModifiableParamAdapter(item.nonModifiableParameter, editorInvoker, modelInvoker);
    RegisterNonModifiableParameter(id, adapter, registry);
    return adapter;
}

/** Wraps each object in the adapter of its kind, registers it and hands it to the editor model. */
void PublishModel(IEditorModel& model, IEditorModel& editorModel, CObjectRegistry& registry)
{
    for (const SModelObject& item : FindModelObjects(model))
    {
        // Owned by the editor model even when the registry refused its entry.
        editorModel.AddSynchronizable(
            Publish(item, editorModel.GetSecondContext(), model.GetSecondContext(), registry));
    }
}
} // namespace

bool IsAcceptableSkinFile(const char* path, std::string& problem)
{
    const std::string name = path != nullptr ? path : "";
    struct stat status = {};
    if (name.empty() || ::stat(name.c_str(), &status) != 0)
    {
        problem = "'" + name + "': file does not exist";
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        // A FIFO would block the parse, a device would never end.
        problem = "'" + name + "': not a regular file; a skin is an XML file";
        return false;
    }
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        strcasecmp(name.c_str() + dot, ".xml") != 0)
    {
        problem = "'" + name + "': a skin file's name ends in .xml";
        return false;
    }
    return true;
}

bool LoadSkinFile(CGUIResources* cache, const std::vector<SSkinAction>& actions, const char* skinPath,
                  ISkinWindow* window, IPluginContext* context, IMessageLog* log,
                  const std::vector<IEditorModel*>& models, IListener* modelChangeListener,
                  IListener* stateChangedListener, const SSkinLoadOptions& options)
{
    GUI_THREAD_ONLY();
    std::string problem;
    if (!IsAcceptableSkinFile(skinPath, problem))
    {
        if (log != nullptr)
        {
            log->Add(IMessageLog::LEVEL_ERROR, problem.c_str(), 0);
        }
        return false;
    }
    // The parser, the model builder on the editor model and the skin builder, undone in reverse order.
    CSkinParser parser(log, window, cache,
                       options.language != nullptr ? *options.language : CSkinParser::GetCurrentLanguage());
    CObjectRegistry& registry = parser.GetRegistry();
    IEditorModel& editorModel = *window->GetEditorModel();
    RegisterDSPParameters(context, registry, editorModel, modelChangeListener, stateChangedListener,
                          options.publication);
    for (const SSkinAction& action : actions)
    {
        if (action.action != nullptr)
        {
            RegisterAction(action.name, action.action, registry);
        }
    }
    for (IEditorModel* model : models)
    {
        if (model != nullptr)
        {
            PublishModel(*model, editorModel, registry);
        }
    }
    const bool parsed = parser.ParseFile(skinPath);
    if (options.afterParse)
    {
        options.afterParse(parser);
    }
    return parsed;
}
