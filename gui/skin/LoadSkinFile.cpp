#include "gui/skin/LoadSkinFile.h"

#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "core/ICommand.h"
#include "core/IDynamicObject.h"
#include "core/IInvoker.h"
#include "core/TIterator.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/ISkinWindow.h"
#include "lang/model/CNonModifiableParamAdapter.h"
#include "lang/model/CParamAdapter.h"
#include "lang/model/DSPParameterBinding.h"
#include "lang/model/ModelRegistration.h"
#include "params/IEditorModel.h"
#include "params/ISynchronizable.h"

#include <functional>
#include <memory>
#include <utility>

namespace
{
/** One model object found on the model's thread: its published identifier and its part of the first kind it
 * answers. */
struct SModelObject
{
    CTextString id;
    IParam* parameter = nullptr;
    INonModifiableParam* nonModifiableParameter = nullptr;
};

class CRunCommand : public ICommand
{
public:
    explicit CRunCommand(std::function<void()> work) : m_work(std::move(work)) {}
    void Run() override { m_work(); }

private:
    std::function<void()> m_work;
};

/** Runs `work` on the model's thread and waits for it; at once without invoker. */
void SendToModel(IInvoker* invoker, const std::function<void()>& work)
{
    if (invoker == nullptr)
    {
        work();
        return;
    }
    CRunCommand command(work);
    invoker->Send(&command, false);
}

/** The objects of the model's registry that the skin can show, in the registry's order. */
std::vector<SModelObject> FindModelObjects(IEditorModel& model)
{
    std::vector<SModelObject> found;
    SendToModel(model.GetSecondContext(),
                [&]()
                {
                    const char* name = model.GetName();
                    const CObjectRegistry& registry = model.GetRegistry();
                    std::unique_ptr<TIterator<const char*>> ids(registry.CreateIdIterator());
                    for (ids->First(); !ids->IsAtEnd(); ids->Next())
                    {
                        IDynamicObject* object = registry.Find(ids->Current());
                        if (object == nullptr)
                        {
                            continue;
                        }
                        SModelObject item;
                        // A modifiable object also answers the non modifiable kind: the first kind wins.
                        item.parameter = static_cast<IParam*>(object->QueryInterface(IParam::INTERFACE_ID));
                        if (item.parameter == nullptr)
                        {
                            item.nonModifiableParameter = static_cast<INonModifiableParam*>(
                                object->QueryInterface(INonModifiableParam::INTERFACE_ID));
                            if (item.nonModifiableParameter == nullptr)
                            {
                                continue;
                            }
                        }
                        if (name[0] != '\0')
                        {
                            item.id.Assign(name);
                            item.id.Append(".");
                        }
                        item.id.Append(ids->Current());
                        found.push_back(std::move(item));
                    }
                });
    return found;
}

/** Wraps each object in the adapter of its kind, registers it and hands it to the editor model. */
void PublishModel(IEditorModel& model, IEditorModel& editorModel, CObjectRegistry& registry)
{
    IInvoker* guiInvoker = editorModel.GetSecondContext();
    IInvoker* modelInvoker = model.GetSecondContext();
    for (const SModelObject& item : FindModelObjects(model))
    {
        ISynchronizable* adapter = nullptr;
        if (item.parameter != nullptr)
        {
            auto* parameter = new CParamAdapter(item.parameter, guiInvoker, modelInvoker);
            RegisterParameter(item.id.GetText(), parameter, registry);
            adapter = parameter;
        }
        else
        {
            auto* parameter = new CNonModifiableParamAdapter(item.nonModifiableParameter, guiInvoker, modelInvoker);
            RegisterNonModifiableParameter(item.id.GetText(), parameter, registry);
            adapter = parameter;
        }
        // Owned by the editor model even when the registry refused its entry.
        editorModel.AddSynchronizable(adapter);
    }
}
} // namespace

bool LoadSkinFile(CGUIResources* cache, const std::vector<SSkinAction>& actions, const char* skinPath,
                  ISkinWindow* window, IPluginContext* context, IMessageLog* log,
                  const std::vector<IEditorModel*>& models, IListener* modelChangeListener,
                  IListener* stateChangedListener)
{
    // The parser, the model builder on the editor model and the skin builder, undone in reverse order.
    CSkinParser parser(log, window, cache);
    CObjectRegistry& registry = parser.GetRegistry();
    IEditorModel& editorModel = *window->GetEditorModel();
    RegisterDSPParameters(context, registry, editorModel, modelChangeListener, stateChangedListener);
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
    return parser.ParseFile(skinPath);
}
