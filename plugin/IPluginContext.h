#pragma once

class CBoolProperty;
class ICurveEntryArray;
class IGlobalSettings;
class IHostParamBindingArray;
class IMIDIMappingSet;
class IModelLoader;
class IModuleInfo;
class IPinsInfo;
class IProductPaths;
class ISerializable;
class IUndoHistory;

/**
 * The shared parts of one plug-in instance, handed to its model layer and
 * its editor. Every getter answers a stored pointer (possibly null); the
 * record owns none of them.
 */
class IPluginContext
{
public:
    virtual IModuleInfo* GetProductInfo() const = 0;
    virtual const IPinsInfo* GetPins() const = 0;
    virtual IHostParamBindingArray* GetHostInputBindings() const = 0;
    virtual IHostParamBindingArray* GetHostOutputBindings() const = 0;
    virtual ICurveEntryArray* GetCurveEntries() const = 0;
    virtual IModelLoader* GetModelLoader() const = 0;
    /** The instance state: a preset document is this state under the root "Preset". */
    virtual ISerializable* GetEffectState() const = 0;
    virtual IUndoHistory* GetUndoHistory() const = 0;
    virtual IMIDIMappingSet* GetMIDIMappings() const = 0;
    virtual IGlobalSettings* GetGlobalSettings() const = 0;
    /** Whether the instance follows the global default input mappings. */
    virtual CBoolProperty* GetMIDIInputDefaultFlag() const = 0;
    virtual CBoolProperty* GetMIDIOutputDefaultFlag() const = 0;
    virtual IProductPaths* GetProductPaths() const = 0;
    virtual ~IPluginContext() = default;
};
