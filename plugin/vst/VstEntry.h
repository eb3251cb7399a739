#pragma once
#include "plugin/vst/VstInterface.h"

// Exports a library's VST 2 entry under both names Linux hosts look up:
// "VSTPluginMain" first, then "main". A C++ function cannot be called main,
// so the second one takes the symbol name through an assembler label.
#define VST_EXPORT_ENTRY(createEffect)                                                                         \
    extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)        \
    {                                                                                                          \
        return createEffect(host);                                                                             \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) AEffect* VstLegacyMain(audioMasterCallback host)        \
        __asm__("main");                                                                                       \
    extern "C" AEffect* VstLegacyMain(audioMasterCallback host)                                               \
    {                                                                                                          \
        return createEffect(host);                                                                             \
    }
