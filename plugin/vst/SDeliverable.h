#pragma once
#include "plugin/SGenerationProfile.h"

#include <cstdint>

class IDSPModule;
class IModelLoader;
class IPluginGUI;

/** The texts of a deliverable's plug-in description, as the host and the editor's about box see them. */
struct SProductDescription
{
    const char* title = "";
    const char* version = "";
    const char* vendor = "";
    /** The maker's web address, kept in the description's comment field. */
    const char* url = "";
};

/**
 * Everything that tells one deliverable from another, as plain data: a
 * deliverable's entry source holds one of these (usually constexpr) and
 * hands it to VST_EXPORT_DELIVERABLE, which builds the library's
 * process-wide objects and its entry points around it.
 */
struct SDeliverable
{
    /** The library's base name, as the build names the file; its data folder is "<name> data". */
    const char* libraryName = "";
    int32_t uniqueId = 0;
    /** How often the editor's published outputs are refreshed. */
    double outputPollsPerSecond = 20.0;
    SProductDescription description;
    /** Makes the product object of one instance; the caller owns the result. */
    IDSPModule* (*createProduct)() = nullptr;
    /** Makes the editor of one instance, or null for none; the caller owns the result. */
    IPluginGUI* (*createGUI)() = nullptr;
    /**
     * The product's own start-up registrations (class factory entries, curve
     * copiers), made once when the library loads, after the framework's; none
     * when null.
     */
    bool (*registerClasses)() = nullptr;
    /** The framework generation the deliverable is built as; none named means the current one. */
    const SGenerationProfile* profile = &GenerationProfiles::Current;
    /**
     * Makes the model loader of one instance (the caller owns the result); none named gives the loader of
     * a product without model files. The model layer lives above this folder, so a deliverable that ships
     * model files names its factory here.
     */
    IModelLoader* (*createModelLoader)() = nullptr;
};

/** The same text, for checking at compile time that a record names the library the build makes of it. */
constexpr bool SameLibraryName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
