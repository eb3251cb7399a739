#pragma once

// The window layer's process-wide tables and backends are made once and
// never destroyed: static destructors of the framework may still call the
// layer at the very end. A plug-in library that is unloaded leaves them
// without any pointer to them, which a leak checker would report after every
// unload; they are marked as kept on purpose.

#if defined(__SANITIZE_ADDRESS__)
#define WM_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define WM_LEAK_CHECKER 1
#endif
#endif
#if defined(WM_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace wm
{

/** Marks an object made once for the process as deliberately never freed; returns it. */
template <class T> T* Immortal(T* object)
{
#if defined(WM_LEAK_CHECKER)
    __lsan_ignore_object(object);
#endif
    return object;
}

} // namespace wm
