#pragma once
#include "plugin/CEmptyModelLoader.h"
#include "plugin/SGenerationProfile.h"

class CGlobalSettings;
class IModelLoader;
class IProductPaths;

/**
 * The library-wide objects and factories an effect works with, handed in by
 * the deliverable's entry; the objects outlive every effect.
 */
struct SLibraryServices
{
    IProductPaths* paths = nullptr;
    CGlobalSettings* globalSettings = nullptr;
    /** Makes the model loader of one instance; the caller owns the result. */
    IModelLoader* (*createModelLoader)() = &CEmptyModelLoader::Create;
    /** The generation whose effect the library's deliverable is. */
    const SGenerationProfile* profile = &GenerationProfiles::Current;
};
