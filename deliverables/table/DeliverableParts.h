#pragma once
// The code a deliverable's row names: its product's parts, its generation's editor and profile, and the model
// loader of its data files. The choice is made in constant expressions, so a library made from one row
// refers to its own product and generation only, and links nothing else.

#include "deliverables/table/DeliverableTable.h"
#include "generations/early2007/gui/Early2007Generation.h"
#include "generations/older/gui/OlderGeneration.h"
#include "gui/editor/CPluginGUI.h"
#include "lang/model/CModelLoader.h"
#include "params/CurveFunctionsRegistration.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"
#include "products/dynamics/DynamicsRegistration.h"
#include "products/editions/ParametricEQEditions.h"
#include "products/older/CControlSurfaceModule.h"
#include "products/older/CDualLinearPhaseEQModule.h"
#include "products/older/CLinearPhaseEQModule.h"
#include "products/older/CLinearPhaseEQPlugin.h"
#include "products/older/CStereoLinearPhaseEQModule.h"
#include "products/older/CStereoPhaserModule.h"
#include "products/older/MeterEditions.h"
#include "products/parametric_eq/CParametricEQPlugin.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"

#include <new>

/** What one edition of a product is made of. */
struct SProductParts
{
    const char* product = "";
    const char* edition = "";
    /** Makes the product object of one instance; the caller owns the result. */
    IDSPModule* (*create)() = nullptr;
    /** The product's own start-up registrations; none when null. */
    bool (*registerClasses)() = nullptr;
};

namespace deliverable_parts
{
template <class TModule> IDSPModule* CreateNoThrow()
{
    return new (std::nothrow) TModule;
}

template <class TModule> IDSPModule* Create()
{
    return new TModule();
}

template <int Controls> IDSPModule* CreateControlSurface()
{
    return new CControlSurfaceModule(Controls);
}

inline bool RegisterAnalyzerClasses()
{
    // The lookup-table curves the analyzer publishes.
    return RegisterCurveFunctionClasses() > 0;
}

inline bool RegisterDynamicsParts()
{
    // The gain-curve functions the module publishes, and their copiers for publishing them.
    return RegisterDynamicsClasses() >= 0 && RegisterDynamicsCurveCopiers();
}

constexpr SProductParts Parts(const char* product, const char* edition, IDSPModule* (*create)(),
                              bool (*registerClasses)() = nullptr)
{
    SProductParts parts;
    parts.product = product;
    parts.edition = edition;
    parts.create = create;
    parts.registerClasses = registerClasses;
    return parts;
}

inline constexpr SProductParts kProducts[] = {
    Parts("quadrell", "mid/side", &CreateNoThrow<CParametricEQPlugin>),
    Parts("quadrell", "dual", &CreateDualParametricEQ),
    Parts("quadrell", "stereo", &CreateStereoParametricEQ),
    Parts("quadrell", "mono", &CreateMonoParametricEQ),
    Parts("lumbrae", "stereo", &CreateNoThrow<CStereoSpectrumAnalyzerModule>, &RegisterAnalyzerClasses),
    Parts("lumbrae", "mono", &CreateNoThrow<CSpectrumAnalyzerModule>, &RegisterAnalyzerClasses),
    Parts("brenmoor", "stereo", &CreateNoThrow<CDynamicsModule>, &RegisterDynamicsParts),
    Parts("brenmoor", "mono", &CreateNoThrow<CMonoDynamicsModule>, &RegisterDynamicsParts),
    Parts("ternvale", "mid/side", &CreateThreeBandEQMidSide, &RegisterThreeBandEQClasses),
    Parts("ternvale", "dual", &CreateThreeBandEQDual, &RegisterThreeBandEQClasses),
    Parts("ternvale", "stereo", &CreateThreeBandEQStereo, &RegisterThreeBandEQClasses),
    Parts("ternvale", "mono", &CreateThreeBandEQMono, &RegisterThreeBandEQClasses),
    Parts("ostrel", "stereo", &CreateDigitalPeakMeterStereo, &RegisterMeterClasses),
    Parts("ostrel", "mono", &CreateDigitalPeakMeterMono, &RegisterMeterClasses),
    Parts("vimbrel", "mid/side", &CreateMidSideMultiMeter, &RegisterMeterClasses),
    Parts("plessan", "mid/side", &Create<CLinearPhaseEQPlugin>),
    Parts("plessan", "dual", &Create<CDualLinearPhaseEQModule>),
    Parts("plessan", "stereo", &Create<CStereoLinearPhaseEQModule>),
    Parts("plessan", "mono", &Create<CLinearPhaseEQModule>),
    Parts("wendrix", "stereo", &Create<CStereoPhaserModule>),
    Parts("corvask", "16", &CreateControlSurface<16>),
    Parts("corvask", "32", &CreateControlSurface<32>),
    Parts("corvask", "64", &CreateControlSurface<64>),
};
} // namespace deliverable_parts

/** Whether a product has the edition `row` names. */
constexpr bool HasProductParts(const SDeliverableRow& row)
{
    for (const SProductParts& parts : deliverable_parts::kProducts)
    {
        if (SameLibraryName(parts.product, row.product) && SameLibraryName(parts.edition, row.edition))
        {
            return true;
        }
    }
    return false;
}

/** The parts of the product edition `row` names; none (a null maker) when no product has that edition. */
constexpr SProductParts ProductPartsOf(const SDeliverableRow& row)
{
    for (const SProductParts& parts : deliverable_parts::kProducts)
    {
        if (SameLibraryName(parts.product, row.product) && SameLibraryName(parts.edition, row.edition))
        {
            return parts;
        }
    }
    return SProductParts();
}

/** The index of an earlier generation; null for the current one, whose parts are the records' defaults. */
inline const SGenerationIndex* GenerationIndexOf(EGeneration generation)
{
    switch (generation)
    {
    case EGeneration::Early2007:
        return &early2007::Generation;
    case EGeneration::Older:
        return &older::Generation;
    case EGeneration::Current:
        break;
    }
    return nullptr;
}

/** Whether the profile a row names is one of its generation's. */
constexpr bool HasGenerationProfile(const SDeliverableRow& row)
{
    switch (row.generation)
    {
    case EGeneration::Early2007:
        return early2007::Generation.HasProfile(row.profile);
    case EGeneration::Older:
        return older::Generation.HasProfile(row.profile);
    case EGeneration::Current:
        break;
    }
    return row.profile[0] == '\0';
}

/** The editor factory of a generation. */
constexpr IPluginGUI* (*GenerationEditorFactory(EGeneration generation))()
{
    switch (generation)
    {
    case EGeneration::Early2007:
        return early2007::Generation.createEditor;
    case EGeneration::Older:
        return older::Generation.createEditor;
    case EGeneration::Current:
        break;
    }
    return &CPluginGUI::Create;
}

/** The profile a row names, or null when its generation has no such profile. */
constexpr const SGenerationProfile* GenerationProfileOf(const SDeliverableRow& row)
{
    switch (row.generation)
    {
    case EGeneration::Early2007:
        return early2007::Generation.FindProfile(row.profile);
    case EGeneration::Older:
        return older::Generation.FindProfile(row.profile);
    case EGeneration::Current:
        break;
    }
    return &GenerationProfiles::Current;
}

/** The whole record of the deliverable `row` describes, as its library hands it to CDeliverableLibrary. */
constexpr SDeliverable DeliverableRecord(const SDeliverableRow& row)
{
    const SProductParts parts = ProductPartsOf(row);
    SDeliverable record;
    record.libraryName = row.name;
    record.uniqueId = row.uniqueId;
    record.description = row.description;
    record.createProduct = parts.create;
    record.createGUI = GenerationEditorFactory(row.generation);
    record.registerClasses = parts.registerClasses;
    record.profile = GenerationProfileOf(row);
    if (row.modelFiles)
    {
        record.createModelLoader = &CModelLoader::Create;
    }
    return record;
}

// A deliverable library's entry from its row: the record it composes, checked at compile time, exported.
#define VST_EXPORT_TABLE_DELIVERABLE(row)                                                                    \
    namespace                                                                                                \
    {                                                                                                        \
    static_assert(HasProductParts(row), "the row names no product edition");                                 \
    static_assert(HasGenerationProfile(row), "the row names a profile its generation lacks");                \
    constexpr SDeliverable kTableDeliverable = DeliverableRecord(row);                                       \
    }                                                                                                        \
    VST_EXPORT_DELIVERABLE(kTableDeliverable)
