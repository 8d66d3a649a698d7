#pragma once

#include "rask/host/HostExport.h"

namespace rask::host {

// Whether a journal is being replayed now. The journal service sets it for the length of a replay; the
// canvas then marks the last mouse position in the displayed frame while the debug switch
// "DisplayMousePositionInReplay" is on.
RASK_HOST_EXPORT void SetReplaying(bool replaying);
bool IsReplaying();

// The replay marker is drawn: replaying and the switch on.
bool IsMousePositionMarkerOn();

} // namespace rask::host
