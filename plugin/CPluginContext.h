/*
 * Holds borrowed pointers to the parts of a plug-in instance in public fields and answers the
 * context getters from them. The fields can be assigned one by one or filled together by CopyFrom,
 * while code that takes an IPluginContext sees only the getters. Nothing here locks or deletes, so
 * the objects must outlive their use through the record.
 */
#pragma once
#include "plugin/IPluginContext.h"

/** A plain record of the thirteen context pointers. */
class CPluginContext : public IPluginContext
{
public:
    CPluginContext() = default;

    /** Copies the source's thirteen pointers; a null source clears them. */
    void CopyFrom(const IPluginContext* source);

    /* A const context still hands out parts that can be changed; only the pins come back const. */
    IModuleInfo* GetProductInfo() const override { return productInfo; }
    const IPinsInfo* GetPins() const override { return pins; }
    IHostParamBindingArray* GetHostInputBindings() const override { return hostInputBindings; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return hostOutputBindings; }
    ICurveEntryArray* GetCurveEntries() const override { return curveEntries; }
    IModelLoader* GetModelLoader() const override { return modelLoader; }
    ISerializable* GetEffectState() const override { return effectState; }
    IUndoHistory* GetUndoHistory() const override { return undoHistory; }
    IMIDIMappingSet* GetMIDIMappings() const override { return midiMappings; }
    IGlobalSettings* GetGlobalSettings() const override { return globalSettings; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return midiInputDefaultFlag; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return midiOutputDefaultFlag; }
    IProductPaths* GetProductPaths() const override { return productPaths; }

    /* A new pointer needs a field, a getter and a line in CopyFrom; without that line a copy would
       keep its previous value. */
    IModuleInfo* productInfo = nullptr;
    const IPinsInfo* pins = nullptr;
    IHostParamBindingArray* hostInputBindings = nullptr;
    IHostParamBindingArray* hostOutputBindings = nullptr;
    ICurveEntryArray* curveEntries = nullptr;
    IModelLoader* modelLoader = nullptr;
    ISerializable* effectState = nullptr;
    IUndoHistory* undoHistory = nullptr;
    IMIDIMappingSet* midiMappings = nullptr;
    IGlobalSettings* globalSettings = nullptr;
    CBoolProperty* midiInputDefaultFlag = nullptr;
    CBoolProperty* midiOutputDefaultFlag = nullptr;
    IProductPaths* productPaths = nullptr;
};
