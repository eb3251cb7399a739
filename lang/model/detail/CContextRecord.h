/*
 * Answers the context getters from a snapshot of another context's pointers. CopyFrom fills the
 * fields in one pass and the getters return them as stored, without asking the source again. The
 * pointers are shared, not cloned: the record deletes none of the objects, so each must live as
 * long as somebody reaches it from here.
 */
#pragma once

#include "plugin/IPluginContext.h"

/** A copy of an instance's context pointers, kept by the model loader; a null source clears them. */
class CContextRecord : public IPluginContext
{
public:
    /* Each call overwrites all the fields, so nothing is left from an earlier source. A pointer
       the source replaces afterwards is not seen here until the next call. */
    void CopyFrom(const IPluginContext* source)
    {
        m_productInfo = source ? source->GetProductInfo() : nullptr;
        m_pins = source ? source->GetPins() : nullptr;
        m_inputs = source ? source->GetHostInputBindings() : nullptr;
        m_outputs = source ? source->GetHostOutputBindings() : nullptr;
        m_curves = source ? source->GetCurveEntries() : nullptr;
        m_modelLoader = source ? source->GetModelLoader() : nullptr;
        m_state = source ? source->GetEffectState() : nullptr;
        m_undo = source ? source->GetUndoHistory() : nullptr;
        m_midi = source ? source->GetMIDIMappings() : nullptr;
        m_globals = source ? source->GetGlobalSettings() : nullptr;
        m_midiIn = source ? source->GetMIDIInputDefaultFlag() : nullptr;
        m_midiOut = source ? source->GetMIDIOutputDefaultFlag() : nullptr;
        m_paths = source ? source->GetProductPaths() : nullptr;
    }

    IModuleInfo* GetProductInfo() const override { return m_productInfo; }
    const IPinsInfo* GetPins() const override { return m_pins; }
    IHostParamBindingArray* GetHostInputBindings() const override { return m_inputs; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return m_outputs; }
    ICurveEntryArray* GetCurveEntries() const override { return m_curves; }
    IModelLoader* GetModelLoader() const override { return m_modelLoader; }
    ISerializable* GetEffectState() const override { return m_state; }
    IUndoHistory* GetUndoHistory() const override { return m_undo; }
    IMIDIMappingSet* GetMIDIMappings() const override { return m_midi; }
    IGlobalSettings* GetGlobalSettings() const override { return m_globals; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return m_midiIn; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return m_midiOut; }
    IProductPaths* GetProductPaths() const override { return m_paths; }

private:
    /* Null until the first CopyFrom, so a fresh record answers like one cleared with a null
       source. A field added here needs its line in CopyFrom too, or it stays null whatever the
       source holds. */
    IModuleInfo* m_productInfo = nullptr;
    const IPinsInfo* m_pins = nullptr;
    IHostParamBindingArray* m_inputs = nullptr;
    IHostParamBindingArray* m_outputs = nullptr;
    ICurveEntryArray* m_curves = nullptr;
    IModelLoader* m_modelLoader = nullptr;
    ISerializable* m_state = nullptr;
    IUndoHistory* m_undo = nullptr;
    IMIDIMappingSet* m_midi = nullptr;
    IGlobalSettings* m_globals = nullptr;
    CBoolProperty* m_midiIn = nullptr;
    CBoolProperty* m_midiOut = nullptr;
    IProductPaths* m_paths = nullptr;
};
