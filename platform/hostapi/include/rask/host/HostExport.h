#pragma once

// Export macro of what the host layer gives its test API and the programs that host the add-in (tolvhost,
// the test programs) beyond the add-in's interfaces: this host API and the internals the test API uses.
// The add-in never sees these headers; everything else of the library stays hidden.
#if defined(_WIN32)
#if defined(TOLVPLATFORM_BUILDING)
#define RASK_HOST_EXPORT __declspec(dllexport)
#else
#define RASK_HOST_EXPORT __declspec(dllimport)
#endif
#else
#define RASK_HOST_EXPORT __attribute__((visibility("default")))
#endif
