/*
 * A minimal add-in whose exported start and stop functions each log one warning.
 */
#include "rask/DebugMessageMgr.h"

extern "C" __attribute__((visibility("default"))) void InitializeAddin()
{
    DBG_WARN(L"test add-in initialised", L"", L"");
}

extern "C" __attribute__((visibility("default"))) void UnInitializeAddin()
{
    DBG_WARN(L"test add-in uninitialised", L"", L"");
}
