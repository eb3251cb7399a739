#pragma once
#include "plugin/vst/HostCallFailures.h"
#include "plugin/vst/VstInterface.h"

/** Calls a library's effect factory; any exception becomes a null answer, with its line on standard error. */
template <class TCreate> AEffect* CallVstEntry(TCreate createEffect, audioMasterCallback host) noexcept
{
    try
    {
        return createEffect(host);
    }
    catch (...)
    {
        HostCallFailures::Report("the plug-in's entry", HostCallFailures::CurrentMessage());
        return nullptr;
    }
}

// Exports a library's VST 2 entry under both names Linux hosts look up:
// "VSTPluginMain" first, then "main". A C++ function cannot be called main,
// so the second one takes the symbol name through an assembler label.
// No exception leaves either: a failed construction answers null.
#define VST_EXPORT_ENTRY(createEffect)                                                                       \
    extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)       \
    {                                                                                                        \
        return CallVstEntry(createEffect, host);                                                             \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) AEffect* VstLegacyMain(                                \
        audioMasterCallback host) __asm__("main");                                                           \
    extern "C" AEffect* VstLegacyMain(audioMasterCallback host)                                              \
    {                                                                                                        \
        return CallVstEntry(createEffect, host);                                                             \
    }
