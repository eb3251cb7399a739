#pragma once
#include "plugin/SLibraryServices.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/vst/SDeliverable.h"
#include "plugin/vst/VstEntry.h"
#include "plugin/vst/VstInterface.h"

class CGlobalSettings;
class CProductPaths;

/**
 * The process-wide side of one deliverable library: its plug-in
 * description, its file locations, its global settings and the class
 * registrations, built in that order when the library is loaded (one
 * object, so one order) and destroyed in the reverse order when it is
 * unloaded. Each host entry call makes one effect from it.
 *
 * A deliverable declares exactly one, through VST_EXPORT_DELIVERABLE.
 */
class CDeliverableLibrary
{
public:
    /** `record` must outlive the library object (a deliverable's records are static). */
    explicit CDeliverableLibrary(const SDeliverable& record);
    CDeliverableLibrary(const CDeliverableLibrary&) = delete;
    CDeliverableLibrary& operator=(const CDeliverableLibrary&) = delete;

    /**
     * One effect for the host, or null: when the host does not answer the
     * version query, or when the record makes no product.
     */
    AEffect* CreateEffect(audioMasterCallback host) const;

    const SDeliverable& GetRecord() const { return m_record; }
    const IModuleInfo& GetProductInfo() const { return m_productInfo; }

private:
    const SDeliverable& m_record;
    const CModuleInfo m_productInfo;
    CProductPaths& m_paths;
    CGlobalSettings& m_globalSettings;
    const bool m_classesRegistered;
};

// The whole entry side of a deliverable library, from its record (an
// SDeliverable with static storage): the library object, built at load, and
// both entries, each making one effect from it. The build passes the
// library's name, so a record copied from another deliverable without
// renaming does not compile.
#ifdef PROJECT_DELIVERABLE_NAME
#define VST_CHECK_DELIVERABLE_NAME(record)                                                                   \
    static_assert(SameLibraryName((record).libraryName, PROJECT_DELIVERABLE_NAME),                           \
                  "the record's library name differs from the library the build makes of it");
#else
#define VST_CHECK_DELIVERABLE_NAME(record)
#endif
#define VST_EXPORT_DELIVERABLE(record)                                                                       \
    VST_CHECK_DELIVERABLE_NAME(record)                                                                       \
    namespace                                                                                                \
    {                                                                                                        \
    const CDeliverableLibrary g_deliverableLibrary(record);                                                  \
    AEffect* CreateDeliverableEffect(audioMasterCallback host)                                               \
    {                                                                                                        \
        return g_deliverableLibrary.CreateEffect(host);                                                      \
    }                                                                                                        \
    }                                                                                                        \
    VST_EXPORT_ENTRY(CreateDeliverableEffect)
