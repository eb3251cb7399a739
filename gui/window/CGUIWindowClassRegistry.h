#pragma once

#include "core/CCriticalSection.h"
#include "core/TStringHashMap.h"
#include "platform/WinUser.h"

#include <cstdint>

/**
 * The toolkit's window-class registration: registers a class and remembers
 * it, so that every class it registered is unregistered when the registry
 * goes (for the process-wide one, when the library unloads). Plug-in
 * instances on different threads share it, hence the lock.
 */
class CGUIWindowClassRegistry
{
public:
    /** The process-wide registry, made on first use. */
    static CGUIWindowClassRegistry& Instance();

    CGUIWindowClassRegistry() = default;
    CGUIWindowClassRegistry(const CGUIWindowClassRegistry&) = delete;
    CGUIWindowClassRegistry& operator=(const CGUIWindowClassRegistry&) = delete;
    /** Unregisters every class it registered. */
    ~CGUIWindowClassRegistry();

    /**
     * RegisterClassA, recording the class on success. False when the class
     * could not be registered, for instance because it exists already: such
     * a class stays usable by name and is not recorded.
     */
    bool Register(const WNDCLASSA* wndClass);

    /** Whether this registry registered a class of that name (exact text). */
    bool IsRecorded(const char* className);
    int32_t GetCount();

private:
    CCriticalSection m_lock;
    TStringHashMap<HINSTANCE> m_classes;
};
