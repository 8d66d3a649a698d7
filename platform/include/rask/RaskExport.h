#pragma once

// Export macro of the host-platform library. Everything else is hidden.
#if defined(_WIN32)
#if defined(TOLVPLATFORM_BUILDING)
#define RASK_EXPORT __declspec(dllexport)
#else
#define RASK_EXPORT __declspec(dllimport)
#endif
#else
#define RASK_EXPORT __attribute__((visibility("default")))
#endif
