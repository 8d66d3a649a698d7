#pragma once

// Export macro of the host's test API library. Everything else is hidden.
#if defined(_WIN32)
#if defined(TOLVPLATFORM_TESTING_BUILDING)
#define RASK_TESTING_EXPORT __declspec(dllexport)
#else
#define RASK_TESTING_EXPORT __declspec(dllimport)
#endif
#else
#define RASK_TESTING_EXPORT __attribute__((visibility("default")))
#endif
