#pragma once
// What the X11 host tests do with a built deliverable as a host does: load it
// and start it before its editor opens, and stop and unload it after.

#include "platform/x11/tests/X11TestHost.h"
#include "plugin/vst/VstInterface.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace x11test
{
/**
 * Skips the test without the test program's Xvfb, or fails it where CI is set (CI installs the server); the
 * caller returns when the test is skipped or failed.
 */
inline void RequireHostDisplay()
{
    if (HostDisplay() != nullptr)
        return;
    if (std::getenv("CI") != nullptr)
        FAIL() << "no Xvfb (scripts/setup.sh installs it)";
    GTEST_SKIP() << "no Xvfb";
}

/**
 * The deliverable at `path` dlopened into `library`, its entry called with `callback`, opened at 48 kHz in
 * blocks of 256 and resumed; null when it could not be, with the reason in `error`.
 */
inline AEffect* LoadHostedEffect(const char* path, audioMasterCallback callback, void** library,
                                 std::string* error)
{
    *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (*library == nullptr)
    {
        *error = dlerror();
        return nullptr;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(*library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(callback) : nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        *error = std::string(path) + ": no effect from its entry";
        return nullptr;
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

/** Suspends and closes the effect (when there is one), destroys the host's window and unloads the library. */
inline void UnloadHostedEffect(AEffect* effect, Display* display, ::Window window, void* library)
{
    if (effect != nullptr)
    {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (window != 0)
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    if (library != nullptr)
        dlclose(library);
}
} // namespace x11test
