/*
 * Builds effects from a deliverable's record, which supplies the factories, the profile and the
 * product's description. Constructing the library registers the classes, so registration has run
 * before CreateEffect can be called. CreateEffect then gathers the shared services, creates the
 * editor and the product, and hands both to the effect factory.
 */
#include "plugin/vst/CDeliverableLibrary.h"

#include "core/CProductPaths.h"
#include "params/ParamsRegistration.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/IPluginGUI.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/filters/DSPRegistration.h"
#include "plugin/vst/CreatePluginEffect.h"

namespace
{
bool RegisterClasses(bool (*product)())
{
    // Parameter functions first: the DSP library's classes register against their interface.
    RegisterParamsClasses();
    RegisterDSPClasses();
    if (product)
    {
        // The product's own answer is dropped; the function returns true regardless, which lets it
        // run as a member initialiser.
        product();
    }
    return true;
}
} // namespace

CDeliverableLibrary::CDeliverableLibrary(const SDeliverable& record)
    : m_record(record), m_productInfo(record.description.title, record.description.version,
                                      record.description.vendor, record.description.url),
      m_paths(CProductPaths::GetInstance()), m_globalSettings(CGlobalSettings::GetInstance()),
      m_classesRegistered(RegisterClasses(record.registerClasses))
{
}

AEffect* CDeliverableLibrary::CreateEffect(audioMasterCallback host) const
{
    // Tested before anything is created, so this early exit leaves no editor to free.
    if (!m_record.createProduct)
    {
        return nullptr;
    }
    SLibraryServices services;
    services.paths = &m_paths;
    services.globalSettings = &m_globalSettings;
    services.profile = m_record.profile;
    // Without a loader factory in the record, the services keep their default one.
    if (m_record.createModelLoader)
    {
        services.createModelLoader = m_record.createModelLoader;
    }
    // The editor first, then the product: the effect factory owns both from here on, whatever it answers.
    IPluginGUI* gui = m_record.createGUI ? m_record.createGUI() : nullptr;
    IDSPModule* product = m_record.createProduct();
    return CreatePluginEffect(nullptr, product, host, m_record.uniqueId, gui, m_record.outputPollsPerSecond,
                              &m_productInfo, services);
}
