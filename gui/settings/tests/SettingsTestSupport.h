/*
 * Provides a small plug-in instance for the settings tests, one that needs neither a host nor an
 * effect. CContext answers queries for mappings, default flags, binding counts and preferences
 * from its own members and returns null for everything else, so tested code can rely only on the
 * former. CInfoList supplies the parameter descriptions from which preferences take their factory
 * defaults.
 */
#pragma once

#include "core/CBoolProperty.h"
#include "params/CParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/IHostParamBindingArray.h"
#include "plugin/IPluginContext.h"

#include <memory>
#include <vector>

namespace settings_test
{
/** Descriptions "Bypass" and "Gain" (inputs) or "Peak" (output). */
class CInfoList : public IParamInfoList
{
public:
    explicit CInfoList(std::vector<const char*> names)
    {
        for (const char* name : names)
        {
            // The descriptions differ only in name; type and numbers are the same for each.
            m_infos.emplace_back(new CParamInfo(name, ParamTypeReal, 0.0f, 10.0f, 0.0f));
        }
    }
    int32_t GetCount() const override { return static_cast<int32_t>(m_infos.size()); }
    IParamInfo* GetAt(int32_t index) override { return m_infos[static_cast<size_t>(index)].get(); }
    const IParamInfo* GetAt(int32_t index) const override
    {
        return m_infos[static_cast<size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<CParamInfo>> m_infos;
};

// Knows how many bindings there are but holds none: GetAt() returns null for every index, so only
// the count is of use.
class CCountedBindings : public IHostParamBindingArray
{
public:
    explicit CCountedBindings(int32_t count) : m_count(count) {}
    int32_t GetCount() const override { return m_count; }
    IParam* GetAt(int32_t) override { return nullptr; }

private:
    int32_t m_count;
};

/** An instance with inputs and outputs (two and one at first), its mappings, flags and the global
 * preferences. */
class CContext : public IPluginContext
{
public:
    // The same counts go to the bindings and the mappings, so the two agree on the number of
    // parameters.
    explicit CContext(int32_t inputs = 2, int32_t outputs = 1)
        : inputBindings(inputs), outputBindings(outputs), mappings(inputs, outputs)
    {
    }
    IModuleInfo* GetProductInfo() const override { return nullptr; }
    const IPinsInfo* GetPins() const override { return nullptr; }
    IHostParamBindingArray* GetHostInputBindings() const override { return &inputBindings; }
    IHostParamBindingArray* GetHostOutputBindings() const override { return &outputBindings; }
    ICurveEntryArray* GetCurveEntries() const override { return nullptr; }
    IModelLoader* GetModelLoader() const override { return nullptr; }
    ISerializable* GetEffectState() const override { return nullptr; }
    IUndoHistory* GetUndoHistory() const override { return nullptr; }
    IMIDIMappingSet* GetMIDIMappings() const override { return &mappings; }
    IGlobalSettings* GetGlobalSettings() const override { return global; }
    CBoolProperty* GetMIDIInputDefaultFlag() const override { return &inputFlag; }
    CBoolProperty* GetMIDIOutputDefaultFlag() const override { return &outputFlag; }
    IProductPaths* GetProductPaths() const override { return nullptr; }

    // These members are mutable because the getters are const yet hand out pointers through which
    // callers change them.
    mutable CCountedBindings inputBindings;
    mutable CCountedBindings outputBindings;
    mutable CMIDIMappingSet mappings;
    mutable CBoolProperty inputFlag{false};
    mutable CBoolProperty outputFlag{false};
    // Not owned. It is null until a test sets it, and the test must keep the object alive while
    // the context is in use.
    CGlobalSettings* global = nullptr;
};

} // namespace settings_test
