#pragma once

// LeakSanitizer's switch for what the calling thread allocates, in a build with the address sanitizer
// (gcc and clang tell of it differently); nothing otherwise. Pauses nest. Each use says beside it which
// allocation of someone else's it keeps out of the check and why.
#if defined(__SANITIZE_ADDRESS__)
#define TOLV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLV_LEAK_CHECK 1
#endif
#endif

#if defined(TOLV_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace rask::host {

// Until the matching ResumeLeakCheck, what this thread allocates is never reported as leaked.
inline void PauseLeakCheck()
{
#if defined(TOLV_LEAK_CHECK)
    __lsan_disable();
#endif
}

inline void ResumeLeakCheck()
{
#if defined(TOLV_LEAK_CHECK)
    __lsan_enable();
#endif
}

} // namespace rask::host
