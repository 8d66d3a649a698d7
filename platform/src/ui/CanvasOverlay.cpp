/*
 * Keeps the replay flag and combines it with a debug switch, so that the switch alone, outside a
 * replay, does not turn the mouse marker on.
 */
#include "ui/CanvasOverlay.h"

#include "rask/DebugMode.h"

namespace rask::host {

namespace {

DebugMode s_displayMousePositionInReplay(L"DisplayMousePositionInReplay", L"回放日志时显示鼠标位置", L"日志",
                                         L"host", L"2026-12-26", L"回放时显示鼠标位置");

bool s_replaying = false;

} // namespace

void SetReplaying(bool replaying)
{
    s_replaying = replaying;
}

bool IsReplaying()
{
    return s_replaying;
}

bool IsMousePositionMarkerOn()
{
    return s_replaying && s_displayMousePositionInReplay.IsOn();
}

} // namespace rask::host
