#pragma once

// A built plug-in loaded into the X11 host tests as a host loads it.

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
    {
        return;
    }
    if (std::getenv("CI") != nullptr)
    {
        FAIL() << "no Xvfb (scripts/setup.sh installs it)";
    }
    GTEST_SKIP() << "no Xvfb";
}

struct SHostedEffect
{
    void* library = nullptr;
    AEffect* effect = nullptr;
    /** Why there is no effect. */
    std::string error;
};

/**
 * dlopens the library at `path`, makes its effect with the host's `callback` and opens it at 48 kHz in
 * blocks of up to 256 samples, resumed.
 */
inline SHostedEffect OpenHostedEffect(const char* path, audioMasterCallback callback)
{
    SHostedEffect hosted;
    hosted.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (hosted.library == nullptr)
    {
        hosted.error = dlerror();
        return hosted;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(hosted.library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(callback) : nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        hosted.error = std::string("no effect from ") + path;
        return hosted;
    }
    hosted.effect = effect;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return hosted;
}

/**
 * What a host's end does: suspends and closes the effect, destroys its own window (0: none) and unloads the
 * library.
 */
inline void CloseHostedEffect(AEffect* effect, ::Window hostWindow, void* library)
{
    if (effect != nullptr)
    {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (hostWindow != 0)
    {
        XDestroyWindow(HostDisplay(), hostWindow);
        XSync(HostDisplay(), False);
    }
    if (library != nullptr)
    {
        dlclose(library);
    }
}
} // namespace x11test
