#pragma once
#include "plugin/SLibraryServices.h"
#include "plugin/vst/VstInterface.h"

class IConstValueArray;
class IDSPModule;
class IModuleInfo;
class IPluginGUI;

/**
 * Builds one plug-in instance around a product module and returns its
 * record for the host, or null (a host that does not answer the version
 * query gets nothing). Takes ownership of `product` and `gui` in every case.
 */
AEffect* CreatePluginEffect(const IConstValueArray* setupValues, IDSPModule* product,
                            audioMasterCallback host, int32_t uniqueId, IPluginGUI* gui, double pollingRate,
                            const IModuleInfo* productInfo, const SLibraryServices& services);
